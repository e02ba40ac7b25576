#pragma once

// The drives on which the standard Windows Installer folder properties of
// this machine lie, for counting the disk space that files need per drive.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace EnterpriseInstaller {

// "An internal error has occurred."
inline constexpr std::uint32_t kFolderHandlerErrorCode = 0x01710001;

// The letter of an entry whose folder lies on no drive (a network path):
// files there count on no drive.
inline constexpr wchar_t kNoDrive = L'\0';

// Folder property name (case-sensitive) to drive letter.
using FolderDrives = std::map<std::wstring, wchar_t>;

// The path of a special folder by CSIDL; false when there is none.
using SpecialFolderReader = std::function<bool(std::uint32_t csidl, std::wstring& path)>;

class FolderHandler {
 public:
  // Reads the folders of this machine; any failure raises 0x01710001.
  FolderHandler();
  // The same over another source of folders.
  explicit FolderHandler(const SpecialFolderReader& reader);

  FolderHandler(const FolderHandler&) = delete;
  FolderHandler& operator=(const FolderHandler&) = delete;

  // The held entries plus "ProgramMenuFolder" and, when the target folder
  // has a drive letter, "TARGETDIR". The held entries do not change.
  FolderDrives GetDrives(const std::wstring& targetFolder) const;

 private:
  FolderDrives drives_;
};

// The handler of the process, made on first use; a failed construction
// leaves none, so the next call tries again. Safe from any thread.
std::shared_ptr<const FolderHandler> GetFolderHandler();
// Forgets the process's handler: the next GetFolderHandler reads the folders
// of the machine current then (a test process goes through many machines).
void ResetFolderHandlerForTesting();

// The drive number of a path as the shell gives it: 0 for "A:", -1 when the
// path does not begin with a drive letter and a colon.
int PathGetDriveNumber(const std::wstring& path);

}  // namespace EnterpriseInstaller
