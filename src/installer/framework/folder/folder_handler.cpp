/*
 * Maps installer folder properties to the letters of the drives they lie on. The constructor reads
 * the machine's special folders once and keeps the result; GetDrives copies that table and adds
 * the entries for a given target folder. One shared handler is created on first use under a lock.
 */
#include "installer/framework/folder/folder_handler.h"

#include <mutex>
#include <utility>

#include "core/i18n/catalog.h"
#include "core/error/error.h"
#include "platform/shell/shell.h"

namespace EnterpriseInstaller {
namespace {

namespace Win32 = Platform::Win32;

Common::Error MakeFolderError(Common::ErrorLocation location) {
  return Common::Error(location, kFolderHandlerErrorCode,
                       Common::GetLocalizedString(Common::Msg::InstallerFilesInternalError));
}

// Any result other than S_OK counts as a failure, even another success code.
bool ReadMachineFolder(std::uint32_t csidl, std::wstring& path) {
  return Platform::SHGetFolderPathW(csidl, path) == Platform::Hr::S_OK;
}

wchar_t DriveLetter(int number) { return number < 0 ? kNoDrive : static_cast<wchar_t>(L'A' + number); }

}  // namespace

// Returns 0 for A to 25 for Z, or -1 without a drive letter. "\\?\c:\data" starts at index 4 and
// gives 2; "\\server\share" gives -1, as its second character is no colon.
int PathGetDriveNumber(const std::wstring& path) {
  // A long-path prefix is skipped as the shell does.
  const std::size_t start = path.rfind(L"\\\\?\\", 0) == 0 ? 4 : 0;
  // The length test comes first so that neither index below can pass the end of a short path.
  if (path.size() < start + 2 || path[start + 1] != L':') return -1;
  const wchar_t letter = path[start];
  if (letter >= L'A' && letter <= L'Z') return letter - L'A';
  if (letter >= L'a' && letter <= L'z') return letter - L'a';
  return -1;
}

FolderHandler::FolderHandler() : FolderHandler(ReadMachineFolder) {}

FolderHandler::FolderHandler(const SpecialFolderReader& reader) {
  // The drive of a folder that must lie on one.
  auto driveOf = [&reader](std::uint32_t csidl) {
    std::wstring path;
    if (!reader(csidl, path)) throw MakeFolderError(COMMON_ERROR_LOCATION);
    const int number = PathGetDriveNumber(path);
    if (number < 0) throw MakeFolderError(COMMON_ERROR_LOCATION);
    return DriveLetter(number);
  };
  const wchar_t system = driveOf(Win32::CSIDL_SYSTEM);
  const wchar_t commonFiles = driveOf(Win32::CSIDL_PROGRAM_FILES_COMMON);
  wchar_t commonFilesX86 = commonFiles;
  std::wstring x86;
  // This folder may be absent, in which case the drive of the other common files folder stands in.
  // If it can be read but lies on no drive, that is still an error.
  if (reader(Win32::CSIDL_PROGRAM_FILES_COMMONX86, x86)) {
    const int number = PathGetDriveNumber(x86);
    if (number < 0) throw MakeFolderError(COMMON_ERROR_LOCATION);
    commonFilesX86 = DriveLetter(number);
  }
  const wchar_t programs = driveOf(Win32::CSIDL_COMMON_PROGRAMS);
  std::wstring localAppData;
  // Unlike the folders read through driveOf, this one may lie on no drive, such as a network
  // share; it is then stored as kNoDrive. Only a failed read raises.
  if (!reader(Win32::CSIDL_LOCAL_APPDATA, localAppData)) throw MakeFolderError(COMMON_ERROR_LOCATION);
  const wchar_t commonAppData = driveOf(Win32::CSIDL_COMMON_APPDATA);
  drives_ = {{L"SystemFolder", system},
             {L"System64Folder", system},
             {L"CommonFilesFolder", commonFiles},
             {L"CommonFiles64Folder", commonFilesX86},
             {L"ProgramMenuFolderPerMachine", programs},
             {L"LocalAppDataFolder", DriveLetter(PathGetDriveNumber(localAppData))},
             {L"CommonAppDataFolder", commonAppData}};
}

FolderDrives FolderHandler::GetDrives(const std::wstring& targetFolder) const {
  // Works on a copy, so a target folder never leaks into the shared table or a later call.
  FolderDrives drives = drives_;
  auto programs = drives_.find(L"ProgramMenuFolderPerMachine");
  if (programs == drives_.end()) throw MakeFolderError(COMMON_ERROR_LOCATION);
  drives[L"ProgramMenuFolder"] = programs->second;
  const int target = PathGetDriveNumber(targetFolder);
  // A target without a drive letter leaves TARGETDIR out of the map, so callers must handle a
  // missing key.
  if (target >= 0) drives[L"TARGETDIR"] = DriveLetter(target);
  return drives;
}

namespace {

std::mutex processHandlerLock;
std::shared_ptr<const FolderHandler> processHandler;

}  // namespace

std::shared_ptr<const FolderHandler> GetFolderHandler() {
  std::lock_guard<std::mutex> hold(processHandlerLock);
  // If the constructor throws, the pointer stays null and the next call tries again.
  if (!processHandler) processHandler = std::make_shared<const FolderHandler>();
  return processHandler;
}

void ResetFolderHandlerForTesting() {
  std::lock_guard<std::mutex> hold(processHandlerLock);
  // Drops only this reference: callers still holding the old handler keep it alive, and the next
  // GetFolderHandler call reads the folders again.
  processHandler.reset();
}

}  // namespace EnterpriseInstaller
