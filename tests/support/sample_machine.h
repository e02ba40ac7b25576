#pragma once

// A fresh emulated machine whose C:\Setup holds the sample installation
// files (units, packages and their table copies), for tests that run the
// installer over them as a real run would.

#include <filesystem>
#include <string>

#include "platform/drive_map.h"
#include "support/machine_fixture.h"
#include "support/sample_set.h"

namespace TestSupport {

inline constexpr wchar_t kSampleSetupFolder[] = L"C:\\Setup";

class SampleMachine {
 public:
  SampleMachine() {
    const std::filesystem::path target = std::filesystem::path(Platform::GetDriveFolder(L'C')) / "Setup";
    std::filesystem::create_directories(target);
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
