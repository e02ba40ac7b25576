#pragma once

// A fresh emulated machine whose C:\Setup holds the sample installation
// files (units, packages and their table copies) and whose system folder
// has the Windows Installer's msi.dll (version 5.0), with the start menu and
// the user's local application data that every installed Windows has, for
// tests that run the installer over them as a real run would.

#include <filesystem>
#include <string>

#include "platform/drive_map.h"
#include "platform/shell.h"
#include "support/machine_fixture.h"
#include "support/pe_version_image.h"
#include "support/sample_set.h"

namespace TestSupport {

inline constexpr wchar_t kSampleSetupFolder[] = L"C:\\Setup";

class SampleMachine {
 public:
  SampleMachine() {
    const std::filesystem::path target = std::filesystem::path(Platform::GetDriveFolder(L'C')) / "Setup";
    std::filesystem::create_directories(target);
    WritePeVersionFile(L"C:\\Windows\\system32\\msi.dll", 5, 0, 7601, 0);
    for (const std::uint32_t csidl : {Platform::Win32::CSIDL_COMMON_PROGRAMS, Platform::Win32::CSIDL_LOCAL_APPDATA}) {
      std::wstring folder;
      Platform::SHGetFolderPathW(csidl | Platform::Win32::CSIDL_FLAG_CREATE, folder);
    }
    if (SampleSetProblem()) return;  // the caller's ORVA_REQUIRE_PEER reports it
    for (const auto& entry : std::filesystem::directory_iterator(SamplesFile(""))) {
      std::filesystem::copy(entry.path(), target / entry.path().filename(),
                            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    }
  }

  TestMachine& Machine() { return machine_; }

 private:
  TestMachine machine_;
};

}  // namespace TestSupport
