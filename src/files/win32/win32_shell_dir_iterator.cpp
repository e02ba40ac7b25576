/*
 * Presents items of a shell folder as directory entries, answering from the shell's attribute
 * bits, names and find data. An item enters through SetItem, which drops what was cached for the
 * previous one and asks the standard attributes. The getters first check Ready() and fetch names,
 * find data and the sub-folder bit only on demand. The listing variant feeds SetItem from a shell
 * enumerator until an item passes its filter or the enumeration ends with a pending error.
 */
#include "files/win32/win32_shell_dir_iterator.h"

#include "core/fileobj/file_object_errors.h"
#include "files/paths/the_identifier.h"
#include "files/win32/win32_dir.h"
#include "files/win32/win32_file.h"
#include "platform/system/ascii_text.h"
#include "platform/files/drive_map.h"
#include "platform/machine/machine_fold.h"

#include <algorithm>

namespace {

using Platform::HRESULT;
using Platform::ItemIdList;
namespace Win32 = Platform::Win32;

// SFGAO_HASSUBFOLDER is left out on purpose: HasChildren asks for it separately, and only when a
// caller wants to know.
constexpr std::uint32_t kStandardQuestion = Win32::SFGAO_FILESYSTEM | Win32::SFGAO_FOLDER |
                                            Win32::SFGAO_FILESYSANCESTOR | Win32::SFGAO_BROWSABLE |
                                            Win32::SFGAO_HIDDEN | Win32::SFGAO_LINK;
// SFGAO_VALIDATE makes the shell check that the item still exists instead of answering from the
// item id alone.
constexpr std::uint32_t kValidatingQuestion = kStandardQuestion | Win32::SFGAO_VALIDATE;
constexpr std::uint32_t kEnumerateAll =
    Win32::SHCONTF_FOLDERS | Win32::SHCONTF_NONFOLDERS | Win32::SHCONTF_INCLUDEHIDDEN;

struct NamedFolder {
  const wchar_t* name;
  std::uint32_t type;
};
// Both network names give the same type, so a listing looks alike whichever one the shell reports.
constexpr NamedFolder kNamedFolders[] = {
    {ShellFolderName::kComputer, FileType::kComputer},
    {ShellFolderName::kOldNetwork, FileType::kNetwork},
    {ShellFolderName::kNetwork, FileType::kNetwork},
    {ShellFolderName::kDocuments, FileType::kDocuments},
};

// The type of a folder item from its parsing name.
std::uint32_t TypeFromParsingName(const std::wstring& name) {
  // Matches a drive root such as "C:\", three characters with the backslash.
  if (name.size() == 3 && Platform::IsAsciiLetter(name[0]) && name[1] == L':' && name[2] == L'\\') {
    return DriveTypeCode(Platform::GetDriveTypeW(name.c_str()));
  }
  if (name.starts_with(L"\\\\")) {
    // Counts the backslashes after the leading two: "\\server" has none and is a server,
    // "\\server\share" has one and is a share, "\\server\share\dir" has two and is a plain
    // directory.
    const std::size_t more = static_cast<std::size_t>(std::count(name.begin() + 2, name.end(), L'\\'));
    return more == 0 ? FileType::kNetworkServer : more == 1 ? FileType::kNetworkShare : FileType::kDirectory;
  }
  // A parsing name of this kind is "::" plus a braced GUID of 38 characters, 40 in all; both sides
  // are folded because the hex digits may come in either case.
  if (name.size() == 40) {
    const std::wstring folded = Platform::FoldNameCase(name);
    for (const NamedFolder& folder : kNamedFolders) {
      if (folded == Platform::FoldNameCase(folder.name)) return folder.type;
    }
  }
  return FileType::kDirectory;
}

// Such drives can be listed while empty or disconnected, so a failed validation would not mean
// that the item is gone.
bool SkipsValidation(std::uint32_t type) {
  return type == FileType::kRemovableDrive || type == FileType::kRemoteDrive || type == FileType::kCdRomDrive ||
         type == FileType::kOtherDrive;
}

}  // namespace

win32_shell_dir::iterator::iterator(std::shared_ptr<Platform::ShellFolder> folder, const ItemIdList* item,
                                    bool validate)
    : folder_(std::move(folder)) {
  // The listing iterator starts this way: no item is set and no error is recorded.
  if (item == nullptr) return;
  HRESULT hr = SetItem(*item);
  if (validate && !Platform::Failed(hr) && !SkipsValidation(GetType())) {
    // GetAttributesOf reads the mask as the question and overwrites it with the answer, so the
    // full question is loaded again; asking for SFGAO_VALIDATE alone would lose the other bits.
    attributes_ = kValidatingQuestion;
    hr = folder_->GetAttributesOf(*item_, attributes_);
    if (Platform::Failed(hr)) attributes_ = 0;
  }
  // Without validation a failed attribute query stays silent, and the item simply has no attribute
  // bits.
  if (validate && Platform::Failed(hr)) {
    SetLastError(MakeShellError(COMMON_ERROR_LOCATION, hr, FileError::kOpenFailed));
  }
}

// Every per-item cache must be reset here, or the next item of a listing would answer with the
// previous one's names, type or times. No error is recorded; the caller decides what the HRESULT
// means.
HRESULT win32_shell_dir::iterator::SetItem(std::optional<ItemIdList> item) {
  item_ = std::move(item);
  nameCache_.clear();
  displayNameCache_.clear();
  attributes_ = askedAttributes_ = typeCache_ = 0;
  findData_.reset();
  if (!item_) return Platform::Hr::S_OK;
  attributes_ = askedAttributes_ = kStandardQuestion;
  const HRESULT hr = folder_->GetAttributesOf(*item_, attributes_);
  // After a failure the mask may still hold the question, whose bits would otherwise be read as
  // answers.
  if (Platform::Failed(hr)) attributes_ = 0;
  return hr;
}

void win32_shell_dir::iterator::Next() {
  if (!HasError()) SetLastError(FileError::Make(COMMON_ERROR_LOCATION, FileError::kNotSupported));
}

std::unique_ptr<file_identifier> win32_shell_dir::iterator::GetIdentifier() {
  if (!Ready()) return nullptr;
  // The size includes the terminator, so the copied bytes form a complete item-id list.
  return the_identifier::Make(nullptr, item_->data(), Platform::ILGetSize(*item_));
}

std::wstring win32_shell_dir::iterator::DisplayName(std::uint32_t flags) const {
  std::wstring name;
  if (Platform::Failed(folder_->GetDisplayNameOf(*item_, flags, name))) name.clear();
  return name;
}

// The pointer refers to the cache and holds until SetItem runs again, which for a listing means
// until Next.
const wchar_t* win32_shell_dir::iterator::GetName() {
  if (!Ready()) return nullptr;
  if (nameCache_.empty()) nameCache_ = DisplayName(Win32::SHGDN_INFOLDER | Win32::SHGDN_FORPARSING);
  return nameCache_.c_str();
}

const wchar_t* win32_shell_dir::iterator::GetDisplayName() {
  if (!Ready()) return nullptr;
  if (displayNameCache_.empty()) displayNameCache_ = DisplayName(Win32::SHGDN_INFOLDER);
  return displayNameCache_.c_str();
}

// Null when the iterator is not ready or the shell has no find data, which the getters turn into
// 0. A failure is not remembered, so the next getter asks again.
const Platform::ShellFindData* win32_shell_dir::iterator::FindData() {
  if (!Ready()) return nullptr;
  if (!findData_) {
    Platform::ShellFindData data;
    if (!Platform::Failed(folder_->GetFindData(*item_, data))) findData_ = data;
  }
  return findData_ ? &*findData_ : nullptr;
}

std::uint64_t win32_shell_dir::iterator::GetSize() {
  const Platform::ShellFindData* data = FindData();
  return data != nullptr ? data->size : 0;
}

std::int64_t win32_shell_dir::iterator::GetModificationTime() {
  const Platform::ShellFindData* data = FindData();
  return data != nullptr ? UnixMsFromFileTime(data->lastWriteTime) : 0;
}

// The find data has no change time of its own: the last write stands for it.
std::int64_t win32_shell_dir::iterator::GetChangeTime() { return GetModificationTime(); }

std::int64_t win32_shell_dir::iterator::GetCreationTime() {
  const Platform::ShellFindData* data = FindData();
  return data != nullptr ? UnixMsFromFileTime(data->creationTime) : 0;
}

std::int64_t win32_shell_dir::iterator::GetAccessTime() {
  const Platform::ShellFindData* data = FindData();
  return data != nullptr ? UnixMsFromFileTime(data->lastAccessTime) : 0;
}

// These are the file attributes of the find data, not the shell bits kept in attributes_.
std::uint32_t win32_shell_dir::iterator::GetAttributes() {
  const Platform::ShellFindData* data = FindData();
  return data != nullptr ? data->attributes : 0;
}

bool win32_shell_dir::iterator::IsHidden() { return Ready() && (attributes_ & Win32::SFGAO_HIDDEN) != 0; }

std::uint32_t win32_shell_dir::iterator::GetType() {
  if (!Ready()) return 0;
  const bool folder = (attributes_ & Win32::SFGAO_FOLDER) != 0;
  // A folder that is browsable but neither a link nor an ancestor of file-system items counts as a
  // file: FOLDER with BROWSABLE gives a file, while adding FILESYSANCESTOR leads to the parsing
  // name.
  const bool browsableOnly = (attributes_ & Win32::SFGAO_BROWSABLE) != 0 &&
                             (attributes_ & (Win32::SFGAO_FILESYSANCESTOR | Win32::SFGAO_LINK)) == 0;
  if (!folder || browsableOnly) {
    typeCache_ = (attributes_ & Win32::SFGAO_LINK) != 0 ? FileType::kShortcut : FileType::kFile;
  } else if (typeCache_ == 0) {
    // Only this branch needs another shell call, so its result is kept until SetItem resets it to
    // 0.
    typeCache_ = TypeFromParsingName(DisplayName(Win32::SHGDN_FORPARSING));
  }
  return typeCache_;
}

int win32_shell_dir::iterator::HasChildren() {
  if (!Ready() || GetType() == FileType::kFile) return 0;
  if ((askedAttributes_ & Win32::SFGAO_HASSUBFOLDER) == 0) {
    // Marked before the call, so that a failed query is not repeated either; it then answers 1.
    askedAttributes_ |= Win32::SFGAO_HASSUBFOLDER;
    std::uint32_t asked = Win32::SFGAO_HASSUBFOLDER;
    if (!Platform::Failed(folder_->GetAttributesOf(*item_, asked)) && (asked & Win32::SFGAO_HASSUBFOLDER) != 0) {
      attributes_ |= Win32::SFGAO_HASSUBFOLDER;
    }
  }
  return (attributes_ & Win32::SFGAO_HASSUBFOLDER) != 0 ? 2 : 1;
}

win32_shell_dir::normal_iterator::normal_iterator(std::shared_ptr<Platform::ShellFolder> folder)
    : iterator(std::move(folder), nullptr, false) {
  // Uses the member, since the parameter has already been moved into the base.
  const HRESULT hr = folder_->EnumObjects(kEnumerateAll, enumerator_);
  if (Platform::Failed(hr)) {
    SetLastError(MakeShellError(COMMON_ERROR_LOCATION, hr, FileError::kOpenFailed));
    return;
  }
  Next();
}

void win32_shell_dir::normal_iterator::Next() {
  while (!HasError()) {
    ItemIdList item;
    const HRESULT hr = enumerator_->Next(item);
    // The end of the enumeration is a success code other than S_OK, so Failed() separates it from
    // a real read failure.
    if (hr != Platform::Hr::S_OK) {
      const std::uint32_t code = Platform::Failed(hr) ? FileError::kReadFailed : FileError::kEndOfFile;
      SetItem(std::nullopt);
      SetLastError(MakeShellError(COMMON_ERROR_LOCATION, hr, code));
      return;
    }
    SetItem(std::move(item));
    // An item whose attribute query failed has no bits set and is skipped here too.
    if ((attributes_ & (Win32::SFGAO_FILESYSTEM | Win32::SFGAO_FILESYSANCESTOR)) != 0) return;
  }
}
