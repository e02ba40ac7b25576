#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/system/last_error.h"
#include "platform/services/wmi.h"  // HRESULT

// The shell namespace of the emulated machine, in our own shape (no COM):
// special folders by CSIDL (SHGetFolderPathW, SHGetSpecialFolderLocation,
// SHGetPathFromIDListW) and folders addressed by item-id lists.
//
// An item-id list is bytes: items that each begin with their 16-bit little
// endian size (the size field included), ended by a size of 0. The empty list
// (the terminator alone) is the desktop. Under the desktop lie the computer
// (whose items are the drives of the drive map, then file-system items), the
// network (servers, their shares, then file-system items), the documents
// folder and the items of the user's desktop folder.
//
// Per-user folders belong to the account of the calling thread's effective
// token; their profile is %SystemDrive%\Users\<account name>.
namespace Platform {

namespace Win32 {
inline constexpr std::uint32_t CSIDL_DESKTOP = 0x0000;
inline constexpr std::uint32_t CSIDL_PERSONAL = 0x0005;
inline constexpr std::uint32_t CSIDL_DESKTOPDIRECTORY = 0x0010;
inline constexpr std::uint32_t CSIDL_DRIVES = 0x0011;
inline constexpr std::uint32_t CSIDL_NETWORK = 0x0012;
inline constexpr std::uint32_t CSIDL_COMMON_PROGRAMS = 0x0017;
inline constexpr std::uint32_t CSIDL_APPDATA = 0x001A;
inline constexpr std::uint32_t CSIDL_LOCAL_APPDATA = 0x001C;
inline constexpr std::uint32_t CSIDL_COMMON_APPDATA = 0x0023;
inline constexpr std::uint32_t CSIDL_WINDOWS = 0x0024;
inline constexpr std::uint32_t CSIDL_SYSTEM = 0x0025;
inline constexpr std::uint32_t CSIDL_PROGRAM_FILES = 0x0026;
inline constexpr std::uint32_t CSIDL_PROGRAM_FILES_COMMON = 0x002B;
// Only on a 64-bit system.
inline constexpr std::uint32_t CSIDL_PROGRAM_FILES_COMMONX86 = 0x002C;
inline constexpr std::uint32_t CSIDL_FLAG_CREATE = 0x8000;

inline constexpr std::uint32_t SFGAO_LINK = 0x00010000;
inline constexpr std::uint32_t SFGAO_HIDDEN = 0x00080000;
inline constexpr std::uint32_t SFGAO_VALIDATE = 0x01000000;
inline constexpr std::uint32_t SFGAO_BROWSABLE = 0x08000000;
inline constexpr std::uint32_t SFGAO_FILESYSANCESTOR = 0x10000000;
inline constexpr std::uint32_t SFGAO_FOLDER = 0x20000000;
inline constexpr std::uint32_t SFGAO_FILESYSTEM = 0x40000000;
inline constexpr std::uint32_t SFGAO_HASSUBFOLDER = 0x80000000;

inline constexpr std::uint32_t SHGDN_NORMAL = 0x0000;
inline constexpr std::uint32_t SHGDN_INFOLDER = 0x0001;
inline constexpr std::uint32_t SHGDN_FORPARSING = 0x8000;

inline constexpr std::uint32_t SHCONTF_FOLDERS = 0x20;
inline constexpr std::uint32_t SHCONTF_NONFOLDERS = 0x40;
inline constexpr std::uint32_t SHCONTF_INCLUDEHIDDEN = 0x80;
}  // namespace Win32

// The HRESULT of a Win32 error (0x8007xxxx; 0 stays 0).
constexpr HRESULT HresultFromWin32(std::uint32_t error) {
  return error == 0 ? 0 : (error & 0xFFFF) | 0x80070000;
}
constexpr bool Failed(HRESULT hr) { return (hr & 0x80000000) != 0; }

using ItemIdList = std::vector<std::uint8_t>;

// The size of the list in bytes, terminator included (2 for the desktop); 0
// when the list is malformed (an item runs past its end or has no terminator).
std::uint32_t ILGetSize(const std::uint8_t* list, std::size_t available);
inline std::uint32_t ILGetSize(const ItemIdList& list) { return ILGetSize(list.data(), list.size()); }
// Item for item the same bytes, up to the terminators.
bool ILIsEqual(const ItemIdList& a, const ItemIdList& b);
// The offset of the last item (0 for the empty list).
std::size_t ILFindLastID(const ItemIdList& list);
// The first `bytes` bytes of the list (whole items) and a terminator.
ItemIdList ILPrefix(const ItemIdList& list, std::size_t bytes);
// `first` without its terminator, then `second` with its.
ItemIdList ILCombine(const ItemIdList& first, const ItemIdList& second);
// The empty list: the terminator alone.
ItemIdList ILEmpty();

// Enumerates the items of a folder, each as a one-item relative list.
class ShellEnumerator {
 public:
  explicit ShellEnumerator(std::vector<ItemIdList> items) : items_(std::move(items)) {}
  // S_OK with the next item, S_FALSE past the last one.
  HRESULT Next(ItemIdList& item);

 private:
  std::vector<ItemIdList> items_;
  std::size_t next_ = 0;
};

// What the shell tells of an item in the file system (WIN32_FIND_DATAW):
// times are FILETIMEs (100 ns since 1601).
struct ShellFindData {
  std::uint32_t attributes = 0;
  std::uint64_t creationTime = 0;
  std::uint64_t lastAccessTime = 0;
  std::uint64_t lastWriteTime = 0;
  std::uint64_t size = 0;
};

// A folder of the namespace (IShellFolder). Item arguments are lists
// relative to this folder; names and lists answered for an item are relative
// to it too unless a flag asks for the parsing name (SHGDN_FORPARSING without
// SHGDN_INFOLDER), which is the item's full path or "::{GUID}" form.
class ShellFolder {
 public:
  explicit ShellFolder(ItemIdList absolute) : absolute_(std::move(absolute)) {}

  const ItemIdList& AbsoluteList() const noexcept { return absolute_; }

  // The relative list of a name: "::{GUID}" of a desktop folder, a drive
  // path, a UNC path, or file-system elements (separated by "\" or "/", each
  // existing; "." and ".." are refused with E_INVALIDARG). A missing element
  // gives HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND).
  HRESULT ParseDisplayName(const std::wstring& name, ItemIdList& list) const;
  // The folder of a relative list (the empty list: this folder again);
  // E_INVALIDARG when the list names no folder under this one.
  HRESULT BindToObject(const ItemIdList& relative, std::shared_ptr<ShellFolder>& folder) const;
  // SHCONTF flags choose folders, other items and hidden ones.
  HRESULT EnumObjects(std::uint32_t flags, std::unique_ptr<ShellEnumerator>& enumerator) const;
  // `attributes` in: the bits asked; out: those the item has. With
  // SFGAO_VALIDATE, an item that no longer exists fails with
  // HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND).
  HRESULT GetAttributesOf(const ItemIdList& item, std::uint32_t& attributes) const;
  HRESULT GetDisplayNameOf(const ItemIdList& item, std::uint32_t flags, std::wstring& name) const;
  // Negative, 0 or positive as `a` sorts before, with or after `b`: folders
  // before other items, names without case.
  int CompareIDs(const ItemIdList& a, const ItemIdList& b) const;
  // E_FAIL for items outside the file system.
  HRESULT GetFindData(const ItemIdList& item, ShellFindData& data) const;

 private:
  ItemIdList absolute_;
};

// The desktop folder (the empty list).
std::shared_ptr<ShellFolder> SHGetDesktopFolder();

// The path of a folder by CSIDL (optionally | CSIDL_FLAG_CREATE, which makes
// the folder and the folders above it). E_INVALIDARG for a CSIDL this
// machine does not know, E_FAIL for a folder outside the file system,
// HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) for a missing folder without the
// create flag.
HRESULT SHGetFolderPathW(std::uint32_t csidl, std::wstring& path);
// The absolute list of a folder by CSIDL, also of the virtual ones
// (CSIDL_DESKTOP, CSIDL_DRIVES, CSIDL_NETWORK).
HRESULT SHGetSpecialFolderLocation(std::uint32_t csidl, ItemIdList& list);
// The file-system path of an absolute list without a trailing "\" (a drive
// root keeps its "C:\"); false for folders outside the file system.
bool SHGetPathFromIDListW(const ItemIdList& list, std::wstring& path);

}  // namespace Platform
