/*
 * Maps CSIDL numbers to folder paths or to item ID lists, and turns such lists back into paths. A
 * path request picks a location from the number, checks that it exists, and creates it only when
 * the create flag is set. A list request answers the desktop, the drives and the network itself,
 * and sends every other number through the path request before the desktop folder parses the
 * result. Output arguments are written only on success.
 */
#include "platform/files/drive_map.h"
#include "platform/files/file_io.h"  // INVALID_FILE_ATTRIBUTES
#include "platform/files/file_names.h"
#include "platform/linux/shell/shell_items.h"
#include "platform/shell/shell.h"

namespace Platform {

namespace {

using namespace ShellItems;

// The path of a folder that lies in the file system; empty with `hr` set
// when the CSIDL has none.
std::wstring FolderPath(std::uint32_t csidl, HRESULT& hr) {
  using namespace Win32;
  // Set first so that the path cases can simply return; only the cases without a folder overwrite
  // it.
  hr = Hr::S_OK;
  switch (csidl) {
    case CSIDL_DESKTOP:
    case CSIDL_DESKTOPDIRECTORY: return UserFolder(L"Desktop");
    case CSIDL_PERSONAL: return UserFolder(L"Documents");
    case CSIDL_APPDATA: return UserFolder(L"AppData\\Roaming");
    case CSIDL_LOCAL_APPDATA: return UserFolder(L"AppData\\Local");
    case CSIDL_COMMON_APPDATA: return ExpandVariables(L"%ProgramData%");
    case CSIDL_WINDOWS: return ExpandVariables(L"%SystemRoot%");
    case CSIDL_SYSTEM: return ExpandVariables(L"%SystemRoot%\\System32");
    case CSIDL_PROGRAM_FILES: return ExpandVariables(L"%ProgramFiles%");
    case CSIDL_PROGRAM_FILES_COMMON: return ExpandVariables(L"%CommonProgramFiles%");
    case CSIDL_PROGRAM_FILES_COMMONX86: {
      const std::wstring x86 = ExpandVariables(L"%ProgramFiles(x86)%");
      // An empty result, or one still starting with a percent sign, counts as an unset variable.
      if (x86.empty() || x86[0] == L'%') {  // a 32-bit system has no such folder
        hr = Hr::E_INVALIDARG;
        return {};
      }
      return x86 + L"\\Common Files";
    }
    case CSIDL_COMMON_PROGRAMS: return ExpandVariables(L"%ProgramData%\\Microsoft\\Windows\\Start Menu\\Programs");
    case CSIDL_DRIVES:
    // These two are known places without a path, hence E_FAIL; numbers not listed here give
    // E_INVALIDARG.
    case CSIDL_NETWORK: hr = Hr::E_FAIL; return {};
    default: hr = Hr::E_INVALIDARG; return {};
  }
}

// Makes the folder and every missing folder above it.
bool CreateFolders(const std::wstring& path) {
  WindowsPath parsed;
  if (!ParseWindowsPath(path, parsed)) return false;
  WindowsPath prefix = parsed;
  // Keeps the rest of the parsed path and regrows the elements one at a time, so parents come
  // before children: for C:\A\B first C:\A, then C:\A\B.
  prefix.elements.clear();
  for (const std::wstring& element : parsed.elements) {
    prefix.elements.push_back(element);
    // An existing folder is the normal case for the upper levels, so that error must not end the
    // loop.
    if (!CreateDirectoryW(prefix.ToString().c_str()) && GetLastError() != Win32::ERROR_ALREADY_EXISTS) return false;
  }
  return true;
}

}  // namespace

HRESULT SHGetFolderPathW(std::uint32_t csidl, std::wstring& path) {
  HRESULT hr;
  // The flag shares the number with the CSIDL; left in, it would match no case of the switch.
  std::wstring folder = FolderPath(csidl & ~Win32::CSIDL_FLAG_CREATE, hr);
  if (Failed(hr)) return hr;
  if (folder.empty()) return Hr::E_FAIL;
  if (GetFileAttributesW(folder.c_str()) == Win32::INVALID_FILE_ATTRIBUTES) {
    if ((csidl & Win32::CSIDL_FLAG_CREATE) == 0) return HresultFromWin32(Win32::ERROR_FILE_NOT_FOUND);
    if (!CreateFolders(folder)) return HresultFromWin32(GetLastError());
  }
  path = std::move(folder);
  return Hr::S_OK;
}

HRESULT SHGetSpecialFolderLocation(std::uint32_t csidl, ItemIdList& list) {
  switch (csidl) {
    // The desktop is the root of the item tree, so its list is empty and no folder has to exist.
    case Win32::CSIDL_DESKTOP: list = ILEmpty(); return Hr::S_OK;
    case Win32::CSIDL_DRIVES: list = MakeItem(Kind::Root, kComputerGuid); return Hr::S_OK;
    case Win32::CSIDL_NETWORK:
      list = MakeItem(Kind::Root, NetworkGuid());
      return Hr::S_OK;
    default: break;
  }
  std::wstring path;
  const HRESULT hr = SHGetFolderPathW(csidl, path);
  if (Failed(hr)) return hr;
  return SHGetDesktopFolder()->ParseDisplayName(path, list);
}

bool SHGetPathFromIDListW(const ItemIdList& list, std::wstring& path) {
  const auto at = Resolve(list);
  // Items that resolve but lie outside the file system have no path to give.
  if (!at || !InFileSystem(at->place) || at->path.empty()) return false;
  path = at->path;
  return true;
}

}  // namespace Platform
