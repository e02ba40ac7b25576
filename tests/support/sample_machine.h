#pragma once

// A fresh emulated machine whose C:\Setup holds the sample installation
// files (units, packages and their table copies), with the start menu and
// the user's local application data that every installed Windows has, for
// tests that run the installer over them as a real run would.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/security/cert_store.h"
#include "platform/files/drive_map.h"
#include "platform/shell/shell.h"
#include "support/build_paths.h"
#include "support/machine_fixture.h"
#include "support/pem_file.h"
#include "support/sample_set.h"

namespace TestSupport {

inline constexpr wchar_t kSampleSetupFolder[] = L"C:\\Setup";

// Puts the CA that signed the sample set into the current machine's ROOT
// store, as the maker's CA is on a real machine; false when it cannot.
inline bool TrustSamplesCa() {
  return Platform::CertAddToMachineStore("ROOT", PemFileToDer(TestSupport::SamplesDir() + "/ca/ca.pem"),
                                         std::nullopt);
}

class SampleMachine {
 public:
  SampleMachine() {
    const std::filesystem::path target = std::filesystem::path(Platform::GetDriveFolder(L'C')) / "Setup";
    std::filesystem::create_directories(target);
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
