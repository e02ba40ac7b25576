/*
 * Presents the machine's files, drives and network as shell folders addressed by item lists. A
 * ShellFolder works from its absolute list alone: its methods resolve that list, and any relative
 * one, to a Location with a place and a path, and then ask the file system. Parser goes the other
 * way, turning typed text into a list while it moves a Location along. Most failures come back
 * through the thread's last error, which has to be read before another call can change it.
 */
#include <algorithm>

#include "platform/system/ascii_text.h"
#include "platform/files/drive_map.h"
#include "platform/files/file_handle.h"
#include "platform/files/file_io.h"
#include "platform/files/file_names.h"
#include "platform/linux/shell/shell_items.h"
#include "platform/machine/machine_fold.h"
#include "platform/machine/machine_text.h"
#include "platform/shell/shell.h"

namespace Platform {

namespace {

using namespace ShellItems;

HRESULT LastErrorResult() {
  const std::uint32_t error = GetLastError();
  // With no error recorded, converting 0 would give a success code, so a general failure stands
  // in.
  return error == 0 ? Hr::E_FAIL : HresultFromWin32(error);
}

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// Whether "\\server" names a server of the machine: its share lookup fails
// for the missing share, not for the server.
bool ServerExists(const std::wstring& server) {
  std::string host;
  // The last error has a meaning only after the lookup failed, so the order of the two tests
  // matters.
  return !WindowsPathToHost(L"\\\\" + server, host) && GetLastError() == Win32::ERROR_BAD_NET_NAME;
}

// The host folder of a Windows path, ending with "/".
bool HostFolder(const std::wstring& path, std::string& host) {
  if (!WindowsPathToHost(path, host)) return false;
  // The closing slash lets callers append a name or "*" directly.
  if (host.empty() || host.back() != '/') host += '/';
  return true;
}

// Builds a relative list from a parsing name, one item at a time.
class Parser {
 public:
  // Keeps only a view of the text, so the caller's string must outlive the parser.
  Parser(Location base, std::wstring_view text) : at_(std::move(base)), rest_(text) {}

  // The stages run in order because each may move the location into the next one's place.
  // "C:\Windows" on the desktop first appends the computer, then drive C, and Elements appends
  // "Windows". A base further down skips the earlier stages. The caller's list changes only on
  // success.
  HRESULT Run(ItemIdList& list) {
    HRESULT hr = Hr::S_OK;
    if (at_.place == Place::Desktop) hr = FromDesktop();
    if (!Failed(hr) && at_.place == Place::Computer) hr = FromComputer();
    if (!Failed(hr) && at_.place == Place::Network) hr = FromNetwork();
    if (!Failed(hr) && at_.place == Place::Server) hr = FromServer();
    if (!Failed(hr)) hr = Elements();
    if (!Failed(hr)) list = std::move(list_);
    return hr;
  }

 private:
  // The location and the list move together. An item that cannot be made, or that does not fit the
  // current location, changes neither.
  HRESULT Append(Kind kind, const std::wstring& text) {
    const ItemIdList item = MakeItem(kind, text);
    auto next = item.empty() ? std::nullopt : Step(at_, Item{kind, text});
    if (!next) return Hr::E_INVALIDARG;
    at_ = std::move(*next);
    list_ = ILCombine(list_, item);
    return Hr::S_OK;
  }

  // The text up to the next separator, which is skipped too.
  std::wstring TakeElement() {
    const auto end = std::find_if(rest_.begin(), rest_.end(), IsSeparator);
    std::wstring element(rest_.begin(), end);
    rest_.remove_prefix(static_cast<std::size_t>(end - rest_.begin()));
    // Takes off one separator only, so a doubled one yields an empty element on the next call.
    if (!rest_.empty()) rest_.remove_prefix(1);
    return element;
  }

  // "C:" and "C:\x" count as drives, "C:x" does not. The letter test also keeps the drive bit in
  // FromComputer within A to Z.
  bool AtDrive() const {
    return rest_.size() >= 2 && rest_[1] == L':' && IsAsciiLetter(rest_[0]) &&
           (rest_.size() == 2 || IsSeparator(rest_[2]));
  }
  bool AtUnc() const { return rest_.size() >= 2 && IsSeparator(rest_[0]) && IsSeparator(rest_[1]); }

  HRESULT FromDesktop() {
    if (rest_.starts_with(L"::")) {
      rest_.remove_prefix(2);
      const std::wstring guid = TakeElement();
      const std::wstring folded = FoldNameCase(guid);
      for (const wchar_t* known : {kComputerGuid, NetworkGuid(), kOldNetworkGuid, kDocumentsGuid}) {
        // Appends the known spelling and not the typed one, so later comparisons of the id can be
        // exact.
        if (folded == FoldNameCase(known)) return Append(Kind::Root, known);
      }
      return HresultFromWin32(Win32::ERROR_FILE_NOT_FOUND);
    }
    // The drive text is left in place: only the computer item is added here, and FromComputer
    // reads the letter.
    if (AtDrive()) return Append(Kind::Root, kComputerGuid);
    if (AtUnc()) return Append(Kind::Root, NetworkGuid());
    // Plain text stays on the desktop, where Elements looks it up as a file or folder.
    return Hr::S_OK;
  }

  HRESULT FromComputer() {
    // No text left means the computer itself was meant. Anything but a drive is invalid here.
    if (!AtDrive()) return rest_.empty() ? Hr::S_OK : Hr::E_INVALIDARG;
    const wchar_t letter = UpperAscii(rest_[0]);
    // Bit 0 stands for A, so C is bit 2, mask 4.
    if ((GetLogicalDrives() & (1u << (letter - L'A'))) == 0) return HresultFromWin32(Win32::ERROR_PATH_NOT_FOUND);
    // Removes "C:\", or just the two characters when the text is "C:".
    rest_.remove_prefix(std::min<std::size_t>(rest_.size(), 3));
    return Append(Kind::Drive, std::wstring(1, letter));
  }

  HRESULT FromNetwork() {
    while (!rest_.empty() && IsSeparator(rest_[0])) rest_.remove_prefix(1);
    // Only separators were left, so the network itself is the result.
    if (rest_.empty()) return Hr::S_OK;
    const std::wstring server = TakeElement();
    if (!IsValidName(server)) return HresultFromWin32(Win32::ERROR_INVALID_NAME);
    // Asked only for a well-formed name, because the lookup builds a path from it.
    if (!ServerExists(server)) return HresultFromWin32(Win32::ERROR_BAD_NETPATH);
    return Append(Kind::Server, server);
  }

  HRESULT FromServer() {
    if (rest_.empty()) return Hr::S_OK;
    const std::wstring share = TakeElement();
    if (!IsValidName(share)) return HresultFromWin32(Win32::ERROR_INVALID_NAME);
    std::string host;
    // The host path is not used; the lookup serves to find out whether the share exists and, if
    // not, why.
    if (!WindowsPathToHost(JoinPath(at_.path, share), host)) return LastErrorResult();
    return Append(Kind::Share, share);
  }

  HRESULT Elements() {
    while (!rest_.empty()) {
      const std::wstring element = TakeElement();
      if (element.empty()) continue;  // doubled or trailing separators
      if (!IsValidName(element)) return HresultFromWin32(Win32::ERROR_INVALID_NAME);
      // A file has no children, and a place without a path has nothing to look in.
      if (!InFileSystem(at_.place) || at_.place == Place::File || at_.path.empty()) {
        return HresultFromWin32(Win32::ERROR_PATH_NOT_FOUND);
      }
      const std::uint32_t attributes = GetFileAttributesW(JoinPath(at_.path, element).c_str());
      if (attributes == Win32::INVALID_FILE_ATTRIBUTES) {
        // A missing last element reports its own error, a missing one in the middle reports that
        // the path was not found. Trailing separators do not count as a further element.
        return rest_.find_first_not_of(L"\\/") == std::wstring_view::npos
                   ? LastErrorResult()
                   : HresultFromWin32(Win32::ERROR_PATH_NOT_FOUND);
      }
      const HRESULT hr =
          Append((attributes & Win32::FILE_ATTRIBUTE_DIRECTORY) ? Kind::Folder : Kind::File, StoredName(element));
      if (Failed(hr)) return hr;
    }
    return Hr::S_OK;
  }

  // The element as the folder holds it: names match without case, items keep
  // the stored one so that lists of one folder compare equal.
  std::wstring StoredName(const std::wstring& element) const {
    // Searches the folder with the element as the pattern, and returning false stops at the first
    // hit. If the folder or the entry cannot be found, the typed name is kept.
    std::string host;
    std::wstring stored = element;
    if (!HostFolder(at_.path, host)) return stored;
    FindFiles(host + Utf16UnitsToUtf8(element), [&](const FindData& entry) {
      stored = Utf8ToUtf16Units(entry.name);
      return false;
    });
    return stored;
  }

  // Where the items appended so far lead; list_ holds those items relative to the base.
  Location at_;
  std::wstring_view rest_;
  ItemIdList list_ = ILEmpty();
};

// The entries of a file-system folder as items; false with the last error
// set when the folder cannot be read.
bool AddFolderEntries(const std::wstring& path, std::uint32_t flags, std::vector<ItemIdList>& items) {
  std::string host;
  if (!HostFolder(path, host)) return false;
  const bool found = FindFiles(host + "*", [&](const FindData& entry) {
    const bool folder = (entry.attributes & Win32::FILE_ATTRIBUTE_DIRECTORY) != 0;
    const std::uint32_t wanted = folder ? Win32::SHCONTF_FOLDERS : Win32::SHCONTF_NONFOLDERS;
    // Returning true goes on to the next entry, so unwanted kinds are passed over without ending
    // the search.
    if ((flags & wanted) == 0) return true;
    const std::wstring name = Utf8ToUtf16Units(entry.name);
    if (!IsValidName(name)) return true;  // a host name no Windows folder could hold
    // The hidden attribute is the machine's own: the host listing does not carry it.
    if ((flags & Win32::SHCONTF_INCLUDEHIDDEN) == 0) {
      const std::uint32_t attributes = GetFileAttributesW(JoinPath(path, name).c_str());
      // An entry whose attributes cannot be read is still listed.
      if (attributes != Win32::INVALID_FILE_ATTRIBUTES && (attributes & Win32::FILE_ATTRIBUTE_HIDDEN) != 0) return true;
    }
    ItemIdList item = MakeItem(folder ? Kind::Folder : Kind::File, name);
    if (!item.empty()) items.push_back(std::move(item));
    return true;
  });
  // A search that matched nothing reports "file not found", which for "*" means an empty folder
  // and counts as success.
  return found || GetLastError() == Win32::ERROR_FILE_NOT_FOUND;
}

// Reads the whole folder, which is why callers ask for it only on request. Including hidden
// entries also saves an attribute lookup for each one. An unreadable folder counts as having none.
bool HasSubfolder(const std::wstring& path) {
  std::vector<ItemIdList> folders;
  return AddFolderEntries(path, Win32::SHCONTF_FOLDERS | Win32::SHCONTF_INCLUDEHIDDEN, folders) && !folders.empty();
}

// The attributes a place has; `asked` decides which costly ones are looked up.
HRESULT PlaceAttributes(const Location& at, std::uint32_t asked, std::uint32_t& have) {
  using namespace Win32;
  constexpr std::uint32_t kFileSystemFolder = SFGAO_FILESYSTEM | SFGAO_FOLDER | SFGAO_FILESYSANCESTOR;
  std::uint32_t fileAttributes = 0;
  // The file is looked up only for the two flags that need it, so other queries cost no file
  // access.
  if (InFileSystem(at.place) && ((asked & (SFGAO_VALIDATE | SFGAO_HIDDEN)) != 0)) {
    fileAttributes = GetFileAttributesW(at.path.c_str());
    if (fileAttributes == Win32::INVALID_FILE_ATTRIBUTES) {
      // Only a request to validate makes a missing file an error. Otherwise the value must be
      // cleared, since the invalid mark has all bits set and would read as hidden.
      if (asked & SFGAO_VALIDATE) return LastErrorResult();
      fileAttributes = 0;
    }
  }
  const bool askSubfolders = (asked & SFGAO_HASSUBFOLDER) != 0;
  switch (at.place) {
    case Place::Desktop:
    case Place::Documents:
    case Place::Drive:
    case Place::Share:
    case Place::Folder:
      // May report more than was asked; GetAttributesOf masks the result.
      have = kFileSystemFolder | (askSubfolders && HasSubfolder(at.path) ? SFGAO_HASSUBFOLDER : 0);
      break;
    case Place::File: have = SFGAO_FILESYSTEM; break;
    case Place::Computer:
      have = SFGAO_FOLDER | SFGAO_FILESYSANCESTOR | (GetLogicalDrives() != 0 ? SFGAO_HASSUBFOLDER : 0);
      break;
    case Place::Network:
      have = SFGAO_FOLDER | SFGAO_FILESYSANCESTOR;
      break;
    case Place::Server:
      // The path has the form "\\server", so dropping two characters leaves the name.
      if ((asked & SFGAO_VALIDATE) && !ServerExists(at.path.substr(2))) {
        return HresultFromWin32(ERROR_BAD_NETPATH);
      }
      have = SFGAO_FOLDER | SFGAO_FILESYSANCESTOR;
      break;
  }
  if (fileAttributes & FILE_ATTRIBUTE_HIDDEN) have |= SFGAO_HIDDEN;
  return Hr::S_OK;
}

// Sets the order of kinds in CompareIDs, with folders ahead of files. A new kind needs a rank
// here, or it shares 6 with every other unranked value.
int KindRank(Kind kind) {
  switch (kind) {
    case Kind::Root: return 0;
    case Kind::Drive: return 1;
    case Kind::Server: return 2;
    case Kind::Share: return 3;
    case Kind::Folder: return 4;
    case Kind::File: return 5;
  }
  return 6;
}

// Exact comparison works because the parser and EnumObjects put the constants themselves into
// items. Both the current and the old network id end up at the last line.
const wchar_t* RootDisplayName(const std::wstring& guid) {
  if (guid == kComputerGuid) return L"This PC";
  if (guid == kDocumentsGuid) return L"Documents";
  return L"Network";
}

}  // namespace

HRESULT ShellFolder::ParseDisplayName(const std::wstring& name, ItemIdList& list) const {
  // Resolved anew on each call, so a folder whose list no longer leads anywhere fails here.
  const auto base = Resolve(absolute_);
  if (!base || name.empty()) return Hr::E_INVALIDARG;
  return Parser(*base, name).Run(list);
}

HRESULT ShellFolder::BindToObject(const ItemIdList& relative, std::shared_ptr<ShellFolder>& folder) const {
  const auto base = Resolve(absolute_);
  const auto at = base ? ResolveFrom(*base, relative) : std::nullopt;
  // Files resolve too, but only containers can become folders. The new object gets the full list
  // from the desktop down and does not depend on this one.
  if (!at || !IsContainer(at->place)) return Hr::E_INVALIDARG;
  folder = std::make_shared<ShellFolder>(ILCombine(absolute_, relative));
  return Hr::S_OK;
}

HRESULT ShellFolder::EnumObjects(std::uint32_t flags, std::unique_ptr<ShellEnumerator>& enumerator) const {
  const auto at = Resolve(absolute_);
  if (!at || !IsContainer(at->place)) return Hr::E_INVALIDARG;
  std::vector<ItemIdList> items;
  const bool folders = (flags & Win32::SHCONTF_FOLDERS) != 0;
  std::uint32_t drives = 0;
  switch (at->place) {
    case Place::Desktop:
      // The two virtual folders come first and count as folders, so a request for files alone
      // leaves them out.
      if (folders) {
        items.push_back(MakeItem(Kind::Root, kComputerGuid));
        items.push_back(MakeItem(Kind::Root, NetworkGuid()));
      }
      // A missing desktop directory is no error and leaves just the virtual folders. One that
      // exists but cannot be read fails the call.
      if (!at->path.empty() && GetFileAttributesW(at->path.c_str()) != Win32::INVALID_FILE_ATTRIBUTES &&
          !AddFolderEntries(at->path, flags, items)) {
        return LastErrorResult();
      }
      break;
    case Place::Computer:
      drives = GetLogicalDrives();
      // Drives count as folders, so without that flag the loop ends at once.
      for (wchar_t letter = L'A'; folders && letter <= L'Z'; ++letter) {
        if (drives & (1u << (letter - L'A'))) items.push_back(MakeItem(Kind::Drive, std::wstring(1, letter)));
      }
      break;
    case Place::Network:
    // Both give an empty enumerator and success. Servers and shares are reached by parsing their
    // names.
    case Place::Server: break;
    default:
      if (!AddFolderEntries(at->path, flags, items)) return LastErrorResult();
  }
  enumerator = std::make_unique<ShellEnumerator>(std::move(items));
  return Hr::S_OK;
}

HRESULT ShellFolder::GetAttributesOf(const ItemIdList& item, std::uint32_t& attributes) const {
  const auto base = Resolve(absolute_);
  const auto at = base ? ResolveFrom(*base, item) : std::nullopt;
  if (!at) return Hr::E_INVALIDARG;
  std::uint32_t have = 0;
  const HRESULT hr = PlaceAttributes(*at, attributes, have);
  if (Failed(hr)) return hr;
  // The argument goes both ways: it comes in with the flags asked for and leaves with those the
  // item has. Asking for folder and hidden on a visible folder leaves folder alone. On failure it
  // is unchanged.
  attributes &= have;
  return Hr::S_OK;
}

HRESULT ShellFolder::GetDisplayNameOf(const ItemIdList& item, std::uint32_t flags, std::wstring& name) const {
  const auto base = Resolve(absolute_);
  const auto at = base ? ResolveFrom(*base, item) : std::nullopt;
  const auto items = ReadItems(item);
  if (!at || !items) return Hr::E_INVALIDARG;
  const bool parsing = (flags & Win32::SHGDN_FORPARSING) != 0;
  // The in-folder flag cuts a parsing name down to the last element, but only for files and
  // folders. Drives, servers and shares give their path whenever a parsing name is asked for.
  const bool fullPath = parsing && (flags & Win32::SHGDN_INFOLDER) == 0;
  if (items->empty()) {
    // The folder itself: its own path for parsing.
    name = parsing ? at->path : L"Desktop";
    return Hr::S_OK;
  }
  const Item& last = items->back();
  switch (last.kind) {
    // The "::" form is the one FromDesktop reads, so a parsing name can be turned back into the
    // same item.
    case Kind::Root: name = parsing ? L"::" + last.text : RootDisplayName(last.text); break;
    case Kind::Drive: name = parsing ? at->path : L"Local Disk (" + last.text + L":)"; break;
    case Kind::Server:
    case Kind::Share: name = parsing ? at->path : last.text; break;
    case Kind::Folder:
    case Kind::File: name = fullPath ? at->path : last.text; break;
  }
  return Hr::S_OK;
}

int ShellFolder::CompareIDs(const ItemIdList& a, const ItemIdList& b) const {
  const auto first = ReadItems(a), second = ReadItems(b);
  // A list that cannot be read sorts before one that can, and two such lists are equal.
  if (!first || !second) return first ? 1 : second ? -1 : 0;
  for (std::size_t i = 0; i < first->size() && i < second->size(); ++i) {
    const Item &x = (*first)[i], &y = (*second)[i];
    // Only the sign counts: a drive against a file gives 1 - 5 = -4.
    if (const int rank = KindRank(x.kind) - KindRank(y.kind); rank != 0) return rank;
    if (const int order = FoldNameCase(x.text).compare(FoldNameCase(y.text)); order != 0) return order < 0 ? -1 : 1;
  }
  // When all shared items are equal, the shorter list, a parent of the other, comes first.
  return first->size() < second->size() ? -1 : first->size() > second->size() ? 1 : 0;
}

HRESULT ShellFolder::GetFindData(const ItemIdList& item, ShellFindData& data) const {
  const auto base = Resolve(absolute_);
  const auto at = base ? ResolveFrom(*base, item) : std::nullopt;
  if (!at || !InFileSystem(at->place) || at->path.empty()) return Hr::E_FAIL;
  const HANDLE handle =
      CreateFileW(at->path.c_str(), 0, Win32::FILE_SHARE_READ | Win32::FILE_SHARE_WRITE | Win32::FILE_SHARE_DELETE,
                  Win32::OPEN_EXISTING, Win32::FILE_FLAG_BACKUP_SEMANTICS | Win32::FILE_FLAG_OPEN_REPARSE_POINT);
  if (handle == nullptr) return LastErrorResult();
  BY_HANDLE_FILE_INFORMATION information;
  const bool ok = GetFileInformationByHandle(handle, information);
  // Taken before CloseHandle, which may change the last error.
  const HRESULT hr = ok ? Hr::S_OK : LastErrorResult();
  CloseHandle(handle);
  if (ok) {
    data.attributes = information.dwFileAttributes;
    data.creationTime = information.ftCreationTime;
    data.lastAccessTime = information.ftLastAccessTime;
    data.lastWriteTime = information.ftLastWriteTime;
    // Widened before the shift, or the high half would be lost: high 1 and low 5 give 4294967301.
    data.size = static_cast<std::uint64_t>(information.nFileSizeHigh) << 32 | information.nFileSizeLow;
  }
  return hr;
}

// The empty list stands for the desktop, the root from which all absolute lists start.
std::shared_ptr<ShellFolder> SHGetDesktopFolder() { return std::make_shared<ShellFolder>(ILEmpty()); }

}  // namespace Platform
