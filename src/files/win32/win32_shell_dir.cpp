/*
 * Presents a folder of the Windows shell namespace as a directory, including folders that have no
 * file-system path. An object pairs a bound shell folder with the absolute item-id list that leads
 * to it; opening a child binds the folder and appends the child's list, so the two have to keep
 * naming the same place. Names are resolved through a file-system directory where a path exists,
 * and the result is parsed back into a list. Work the shell cannot do, such as asking for drive
 * sizes, goes to a temporary file-system directory on the same path. Opening calls record their
 * error on failure and mostly clear an old one on success.
 */
#include "files/win32/win32_shell_dir.h"

#include "core/fileobj/file_object_errors.h"
#include "files/paths/file_ioctl.h"
#include "files/paths/the_identifier.h"
#include "files/win32/win32_shell_dir_iterator.h"
#include "files/winnt/winnt_dir.h"
#include "platform/system/ascii_text.h"

#include <new>

namespace {

using Platform::HRESULT;
using Platform::ItemIdList;
namespace Win32 = Platform::Win32;

// The shell folder of a special directory id; 0 when the id has none.
std::uint32_t FolderCsidl(std::uint32_t id) {
  // 0 can mean none because it is the shell's number for the desktop root, which this table does
  // not hand out.
  switch (id) {
    case SpecialDir::kCommonAppData:
    case 156: return Win32::CSIDL_COMMON_APPDATA;
    case SpecialDir::kAppData: return Win32::CSIDL_APPDATA;
    case 145: return Win32::CSIDL_LOCAL_APPDATA;
    case 148: return Win32::CSIDL_DESKTOPDIRECTORY;
    default: return 0;
  }
}

// The item-id list an identifier holds; nullopt when it holds none.
std::optional<ItemIdList> IdentifierList(const file_identifier* identifier) {
  const the_identifier* entry = the_identifier::From(identifier);
  if (entry == nullptr || entry->Bytes() == nullptr) return std::nullopt;
  // Copies the bytes, so the list outlives the identifier. The size check below rejects bytes that
  // do not form a proper list; an empty list, which is just its two-byte terminator, passes.
  ItemIdList list(entry->Bytes(), entry->Bytes() + entry->ByteCount());
  if (Platform::ILGetSize(list) == 0) return std::nullopt;
  return list;
}

std::unique_ptr<file_identifier> ListIdentifier(const ItemIdList& list) {
  // Stores the bytes up to and including the terminator, leaving out anything behind it.
  return the_identifier::Make(nullptr, list.data(), Platform::ILGetSize(list));
}

// A new directory on the parent of an absolute list; null with the error in
// `owner` when the parent cannot be bound or the object made.
win32_shell_dir* GetParentDir(file_object& owner, const ItemIdList& absolute, ItemIdList* lastItem = nullptr) {
  // The caller owns the result. An earlier error in `owner` is not cleared on success; that is
  // left to the caller.
  std::shared_ptr<Platform::ShellFolder> parent;
  ItemIdList last;
  const HRESULT hr = BindToParent(absolute, parent, last);
  if (Platform::Failed(hr)) {
    owner.SetLastError(MakeShellError(COMMON_ERROR_LOCATION, hr, FileError::kOpenFailed));
    return nullptr;
  }
  // Cutting the list before its last item gives the list of the folder just bound, so folder and
  // list match.
  ItemIdList parentList = Platform::ILPrefix(absolute, Platform::ILFindLastID(absolute));
  auto* directory = new (std::nothrow) win32_shell_dir(std::move(parent), std::move(parentList));
  if (directory == nullptr) owner.SetLastError(FileError::Make(COMMON_ERROR_LOCATION, FileError::kNotEnoughMemory));
  if (lastItem != nullptr) *lastItem = std::move(last);
  return directory;
}

// A new iterator; null with 0x40006 in `owner` when it cannot be made.
std::unique_ptr<i_dir::iterator> NewIterator(file_object& owner, std::shared_ptr<Platform::ShellFolder> folder,
                                             const ItemIdList* item, bool validate) {
  std::unique_ptr<i_dir::iterator> entry(
      new (std::nothrow) win32_shell_dir::iterator(std::move(folder), item, validate));
  if (!entry) owner.SetLastError(FileError::Make(COMMON_ERROR_LOCATION, FileError::kNotEnoughMemory));
  return entry;
}

// The iterator's pending error moves to the directory; null then.
std::unique_ptr<i_dir::iterator> Inspect(file_object& owner, std::unique_ptr<i_dir::iterator> iterator) {
  // Expects an iterator that exists; callers test for null first. On failure the iterator is
  // destroyed here, so its error has to be taken out before.
  if (iterator->HasError()) {
    owner.SetLastError(iterator->TakeLastError());
    return nullptr;
  }
  owner.TakeLastError();
  return iterator;
}

}  // namespace

Common::Error MakeShellError(Common::ErrorLocation location, HRESULT hr, std::uint32_t defaultCode) noexcept {
  FileErrorChoice choice{defaultCode, FileError::GetText(defaultCode)};
  // An HRESULT starting with 0x8007 wraps a Windows error in its low 16 bits: 0x80070005 yields 5,
  // access denied, which may select a more exact code. Others keep the default, and the HRESULT is
  // attached either way.
  if ((hr >> 16) == 0x8007) choice = ChooseWin32FileError(hr & 0xFFFF, choice.code, choice.message);
  Common::Error error(location, choice.code, choice.message);
  error.AddHResult(hr);
  return error;
}

// Splits an absolute list into its parent folder, bound from the desktop, and its last item. A
// malformed list has size 0 and is refused before any offset into it is used.
HRESULT BindToParent(const ItemIdList& absolute, std::shared_ptr<Platform::ShellFolder>& parent, ItemIdList& lastItem) {
  const std::uint32_t size = Platform::ILGetSize(absolute);
  if (size == 0) return Platform::Hr::E_INVALIDARG;
  const std::size_t last = Platform::ILFindLastID(absolute);
  // Runs to the end of the list, terminator included, so the last item is a complete list by
  // itself.
  lastItem.assign(absolute.begin() + static_cast<std::ptrdiff_t>(last), absolute.begin() + size);
  auto desktop = Platform::SHGetDesktopFolder();
  // Two bytes are the terminator alone: the list names the desktop, which has no parent and so
  // stands in for it, with an empty last item.
  if (size == 2) {
    parent = std::move(desktop);
    return Platform::Hr::S_OK;
  }
  return desktop->BindToObject(Platform::ILPrefix(absolute, last), parent);
}

std::unique_ptr<win32_shell_dir> CreateShellRoot() {
  auto desktop = Platform::SHGetDesktopFolder();
  if (!desktop) return nullptr;
  return std::unique_ptr<win32_shell_dir>(new (std::nothrow) win32_shell_dir(std::move(desktop), Platform::ILEmpty()));
}

// Files cannot be opened through a shell folder, whether by identifier, iterator or name: these
// three overloads record the same error.
si_file* win32_shell_dir::OpenI(const file_identifier* /*identifier*/, bool /*shared*/) {
  SetLastError(FileError::Make(COMMON_ERROR_LOCATION, FileError::kNotSupported));
  return nullptr;
}
si_file* win32_shell_dir::OpenI(i_dir::iterator* /*entry*/, bool /*shared*/) {
  SetLastError(FileError::Make(COMMON_ERROR_LOCATION, FileError::kNotSupported));
  return nullptr;
}
si_file* win32_shell_dir::OpenI(const wchar_t* /*name*/, bool /*shared*/) {
  SetLastError(FileError::Make(COMMON_ERROR_LOCATION, FileError::kNotSupported));
  return nullptr;
}

// Every opening by identifier ends here. The child's list is relative to this folder, so it is
// bound from folder_ and appended to idList_.
i_dir* win32_shell_dir::OpenChild(const ItemIdList& child) {
  std::shared_ptr<Platform::ShellFolder> folder = folder_;
  // An empty child list means this directory again: nothing is bound, and the new object shares
  // the folder.
  if (Platform::ILGetSize(child) > 2) {
    const HRESULT hr = folder_->BindToObject(child, folder);
    if (Platform::Failed(hr)) {
      SetLastError(MakeShellError(COMMON_ERROR_LOCATION, hr, FileError::kOpenFailed));
      return nullptr;
    }
  }
  auto* directory = new (std::nothrow) win32_shell_dir(std::move(folder), Platform::ILCombine(idList_, child));
  if (directory == nullptr) {
    SetLastError(FileError::Make(COMMON_ERROR_LOCATION, FileError::kNotEnoughMemory));
  } else {
    TakeLastError();
  }
  return directory;
}

i_dir* win32_shell_dir::OpenDir(const file_identifier* identifier) {
  const auto child = IdentifierList(identifier);
  if (!child) {
    SetLastError(FileError::Make(COMMON_ERROR_LOCATION, FileError::kOpenFailed));
    return nullptr;
  }
  return OpenChild(*child);
}

i_dir* win32_shell_dir::OpenDir(i_dir::iterator* entry) {
  // The test order matters: a null entry must not be asked for its error, and one with an error
  // has no item to identify.
  const std::unique_ptr<file_identifier> identifier =
      entry != nullptr && !entry->HasError() ? entry->GetIdentifier() : nullptr;
  if (identifier == nullptr) {
    SetLastError(FileError::Make(COMMON_ERROR_LOCATION, FileError::kOpenFailed));
    return nullptr;
  }
  return OpenDir(identifier.get());
}

i_dir* win32_shell_dir::OpenDir(const wchar_t* name) {
  const std::wstring text = name != nullptr ? name : L"";
  // The desktop is the top, so going up from it stays there, as `.` does.
  if (text == L"." || (text == L".." && Platform::ILGetSize(idList_) == 2)) return OpenChild(Platform::ILEmpty());
  if (text == L"..") {
    win32_shell_dir* parent = GetParentDir(*this, idList_);
    if (parent == nullptr) {
      SetLastError(FileError::Make(COMMON_ERROR_LOCATION, FileError::kNotEnoughMemory));
    } else {
      TakeLastError();
    }
    return parent;
  }
  // Without a file-system path the text is parsed from the desktop, so it has to be a full parsing
  // name, not the name of a child.
  if (GetSystemPath().empty()) return ParseAndBind(text, false);
  std::unique_ptr<rio_dir> base(OpenWritable());
  if (!base) return nullptr;
  // Opening the directory for real proves that it exists and gives its full path, which the shell
  // can then parse.
  std::unique_ptr<rio_dir> opened(base->OpenDir(text.c_str()));
  if (!opened) {
    SetLastError(base->TakeLastError());
    return nullptr;
  }
  const std::wstring openedPath = opened->GetSystemPath();
  if (base->GetRelation(opened.get()) == 1) return ParseAndBind(openedPath.substr(base->GetSystemPath().size()), true);
  return ParseAndBind(openedPath, false);
}

i_dir* win32_shell_dir::ParseAndBind(const std::wstring& text, bool relative) {
  // The flag picks the folder to parse from and, further down, whether idList_ goes in front. The
  // two must agree, since a parsed list is relative to the folder that parsed it.
  const std::shared_ptr<Platform::ShellFolder> from = relative ? folder_ : Platform::SHGetDesktopFolder();
  ItemIdList list;
  std::shared_ptr<Platform::ShellFolder> folder;
  HRESULT hr = from->ParseDisplayName(text, list);
  // Binding starts at the folder that parsed the name, and is skipped when parsing failed so that
  // the first error is the one reported.
  if (!Platform::Failed(hr)) hr = from->BindToObject(list, folder);
  if (Platform::Failed(hr)) {
    SetLastError(MakeShellError(COMMON_ERROR_LOCATION, hr, FileError::kOpenFailed));
    return nullptr;
  }
  auto* directory =
      new (std::nothrow) win32_shell_dir(std::move(folder), relative ? Platform::ILCombine(idList_, list) : list);
  if (directory == nullptr) {
    SetLastError(FileError::Make(COMMON_ERROR_LOCATION, FileError::kNotEnoughMemory));
  } else {
    TakeLastError();
  }
  return directory;
}

i_dir* win32_shell_dir::OpenParentDir(const wchar_t*& path) {
  const std::wstring_view text(path);
  const std::size_t last = text.find_last_of(L"/\\:");
  if (last == std::wstring_view::npos) return OpenDir(L".");
  i_dir* directory = OpenDir(std::wstring(text.substr(0, last + 1)).c_str());
  if (directory != nullptr) path += last + 1;
  return directory;
}

// Hands the caller a new file-system directory on the same path, to be deleted by it. The outcome
// replaces the pending error here, so callers that get null need not record one.
rio_dir* win32_shell_dir::OpenWritable() {
  winnt_dir computer(L"", nullptr);
  rio_dir* directory = computer.OpenDir(GetSystemPath().c_str());
  SetLastError(computer.TakeLastError());
  return directory;
}

i_dir* win32_shell_dir::OpenSpecialDir(std::uint32_t id) {
  switch (id) {
    case SpecialDir::kComputer: return ParseAndBind(ShellFolderName::kComputer, false);
    case 139: {
      i_dir* network = ParseAndBind(ShellFolderName::kNetwork, false);
      // The second name is tried when the first cannot be opened; its outcome then replaces the
      // first error.
      return network != nullptr ? network : ParseAndBind(ShellFolderName::kOldNetwork, false);
    }
    case 147: return ParseAndBind(ShellFolderName::kDocuments, false);
    default: break;
  }
  const std::uint32_t csidl = FolderCsidl(id);
  if (csidl == 0) {
    SetLastError(FileError::Make(COMMON_ERROR_LOCATION, FileError::kNotSupported));
    return nullptr;
  }
  std::wstring path;
  // The flag makes Windows create the folder when it is missing, so opening a special directory
  // can change the disk.
  const HRESULT hr = Platform::SHGetFolderPathW(csidl | Win32::CSIDL_FLAG_CREATE, path);
  if (Platform::Failed(hr)) {
    SetLastError(MakeShellError(COMMON_ERROR_LOCATION, hr, FileError::kOpenFailed));
    return nullptr;
  }
  return OpenDir(path.c_str());
}

std::unique_ptr<i_dir::iterator> win32_shell_dir::GetIterator(const file_identifier* identifier) {
  const auto item = IdentifierList(identifier);
  // An identifier without a list passes null instead of an item. Validation is asked for because
  // an identifier may be older than the item it names.
  std::unique_ptr<i_dir::iterator> entry = NewIterator(*this, folder_, item ? &*item : nullptr, true);
  return entry ? Inspect(*this, std::move(entry)) : nullptr;
}

std::unique_ptr<i_dir::iterator> win32_shell_dir::GetIterator(const wchar_t* name) {
  ItemIdList item;
  const HRESULT hr = folder_->ParseDisplayName(name != nullptr ? name : L"", item);
  if (Platform::Failed(hr)) {
    SetLastError(MakeShellError(COMMON_ERROR_LOCATION, hr, FileError::kOpenFailed));
    return nullptr;
  }
  // The shell has just resolved the name, so no further validation is asked for.
  std::unique_ptr<i_dir::iterator> entry = NewIterator(*this, folder_, &item, false);
  if (entry) TakeLastError();
  return entry;
}

std::unique_ptr<i_dir::iterator> win32_shell_dir::GetIterator() {
  std::unique_ptr<i_dir::iterator> entries(new (std::nothrow) normal_iterator(folder_));
  if (!entries) {
    SetLastError(FileError::Make(COMMON_ERROR_LOCATION, FileError::kNotEnoughMemory));
    return nullptr;
  }
  // An empty folder is no failure: the iterator is returned with its end-of-file error still
  // inside, and the directory's own error is cleared. Inspect would turn it into null.
  if (entries->GetLastError().GetCode() == FileError::kEndOfFile) {
    TakeLastError();
    return entries;
  }
  return Inspect(*this, std::move(entries));
}

std::unique_ptr<i_dir::iterator> win32_shell_dir::GetSelfIterator() {
  // The desktop is in no parent folder, so it is described by an empty item of itself; other
  // folders are looked up as the last item of their parent.
  if (Platform::ILGetSize(idList_) == 2) {
    const ItemIdList empty = Platform::ILEmpty();
    return NewIterator(*this, folder_, &empty, false);
  }
  std::shared_ptr<Platform::ShellFolder> parent;
  ItemIdList last;
  const HRESULT hr = BindToParent(idList_, parent, last);
  if (Platform::Failed(hr)) {
    SetLastError(MakeShellError(COMMON_ERROR_LOCATION, hr, FileError::kOpenFailed));
    return nullptr;
  }
  std::unique_ptr<i_dir::iterator> self = NewIterator(*this, std::move(parent), &last, false);
  return self ? Inspect(*this, std::move(self)) : nullptr;
}

std::wstring win32_shell_dir::GetSystemPath() {
  // The first answer is kept, an empty one included, so the shell is asked once per object and a
  // later change of the path is not noticed.
  if (systemPath_) return *systemPath_;
  std::wstring path;
  if (!Platform::SHGetPathFromIDListW(idList_, path)) {
    path.clear();
    std::shared_ptr<Platform::ShellFolder> parent;
    ItemIdList last;
    std::wstring parsing;
    // Some network places have no path by the first call, but their parsing name is one, such as
    // \\\\server\\share. Other parsing names are not accepted here.
    if (!Platform::Failed(BindToParent(idList_, parent, last)) &&
        !Platform::Failed(parent->GetDisplayNameOf(last, Win32::SHGDN_FORPARSING, parsing)) &&
        parsing.size() > 2 && parsing.starts_with(L"\\\\")) {
      path = std::move(parsing);
    }
  }
  // Paths end in a backslash, which OpenDir relies on when it cuts one path off the front of
  // another.
  if (!path.empty() && path.back() != L'\\') path.push_back(L'\\');
  const bool drivePath = path.size() >= 3 && Platform::IsAsciiLetter(path[0]) &&
                         path[1] == L':' && path[2] == L'\\';
  if (path.size() <= 2 || !(path.starts_with(L"\\\\") || drivePath)) path.clear();
  systemPath_ = path;
  return path;
}

// Gives 0 for the same folder, 1 when `other` lies below this one and 2 for the rest, including an
// `other` above it. The walk steps through both lists item by item to line up their depths; the
// contents are compared once one list ends.
int win32_shell_dir::GetRelation(i_dir* other) {
  const auto* shell = dynamic_cast<win32_shell_dir*>(other);
  if (shell == nullptr) return 2;
  const ItemIdList& mine = idList_;
  const ItemIdList& theirs = shell->idList_;
  std::size_t a = 0, b = 0;
  const auto itemSize = [](const ItemIdList& list, std::size_t offset) {
    // An item starts with its size in 16 bits, low byte first, and that size includes those two
    // bytes. The terminator's size is 0, and the end of the bytes is treated the same.
    return offset + 2 <= list.size() ? static_cast<std::size_t>(list[offset] | list[offset + 1] << 8) : 0;
  };
  for (;;) {
    const std::size_t sizeA = itemSize(mine, a), sizeB = itemSize(theirs, b);
    if (sizeB == 0) return sizeA == 0 && Platform::ILIsEqual(mine, theirs) ? 0 : 2;
    if (sizeA == 0) {
      // This list ended first, at the offset `b` of the other. With one item here and three there,
      // the first item of the other is cut out and compared: equal means it lies below.
      return Platform::ILIsEqual(mine, Platform::ILPrefix(theirs, b)) ? 1 : 2;
    }
    a += sizeA;
    b += sizeB;
  }
}

int win32_shell_dir::CompareIdentifiers(const file_identifier* a, const file_identifier* b) {
  // An identifier without a list is compared as the empty list, so the shell gets two proper
  // lists.
  return folder_->CompareIDs(IdentifierList(a).value_or(Platform::ILEmpty()),
                             IdentifierList(b).value_or(Platform::ILEmpty()));
}

std::uint32_t win32_shell_dir::GetType() {
  const std::unique_ptr<rio_dir> writable(OpenWritable());
  return writable ? writable->GetType() : FileType::kOtherDrive;
}

void win32_shell_dir::GetDriveSize(std::uint64_t& total, std::uint64_t& free, std::uint64_t& available) {
  // Set first, so that the caller reads zeros when no file-system directory can be opened.
  total = free = available = 0;
  const std::unique_ptr<rio_dir> writable(OpenWritable());
  if (!writable) return;
  writable->GetDriveSize(total, free, available);
  SetLastError(writable->TakeLastError());
}

void win32_shell_dir::IOCTL(ioctl_request& request) {
  switch (request.code) {
    case ioctl_credentials::kCode: {
      // Without a file-system folder there is nothing to work under the account.
      const std::unique_ptr<rio_dir> writable(OpenWritable());
      if (!writable) return;
      writable->IOCTL(request);
      // The directory is destroyed on return, so its error is moved here first.
      SetLastError(writable->TakeLastError());
      return;
    }
    case ioctl_system_path::kCode:
      static_cast<ioctl_system_path&>(request).path = GetSystemPath();
      TakeLastError();
      return;
    default: file_object::IOCTL(request);
  }
}

// Without an identifier the absolute answer is this directory's own list, while the relative one
// is none. With one, its list is returned as it stands, or behind idList_ when an absolute list is
// wanted.
std::optional<ItemIdList> win32_shell_dir::GetItemIdList(const file_identifier* identifier, bool relative) const {
  if (identifier == nullptr) return relative ? std::nullopt : std::optional<ItemIdList>(idList_);
  const auto list = IdentifierList(identifier);
  if (relative || !list) return list;
  return Platform::ILCombine(idList_, *list);
}

// Turns an absolute list into a directory and an identifier within it: a list of three items gives
// a directory on the first two and an identifier of the third. The list need not lie below this
// directory, which just receives the errors.
std::pair<std::unique_ptr<i_dir>, std::unique_ptr<file_identifier>> win32_shell_dir::LocatePath(
    const ItemIdList& absolute) {
  ItemIdList last;
  std::unique_ptr<i_dir> directory(GetParentDir(*this, absolute, &last));
  if (!directory) return {};
  std::unique_ptr<file_identifier> identifier = ListIdentifier(last);
  if (!identifier) {
    SetLastError(FileError::Make(COMMON_ERROR_LOCATION, FileError::kNotEnoughMemory));
    return {};
  }
  return {std::move(directory), std::move(identifier)};
}

std::unique_ptr<file_identifier> win32_shell_dir::MakeIdentifier(const ItemIdList& child, bool relative) const {
  // The counterpart of GetItemIdList: a relative identifier fits this directory's opening calls,
  // while an absolute one holds the path from the desktop and has to be used from there.
  return ListIdentifier(relative ? child : Platform::ILCombine(idList_, child));
}
