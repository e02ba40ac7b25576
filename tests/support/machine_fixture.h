#pragma once
#include <stdexcept>
#include <string>

#include "platform/machine/machine_root.h"
#include "support/temp_folder.h"

// A fresh emulated machine in a temporary folder for the life of the object;
// the process uses it until the object goes. Never the user's own machine.
class TestMachine {
 public:
  explicit TestMachine(const std::string& profile = Platform::kDefaultMachineProfile)
      : folder_("orva-machine"), root_(folder_.Path("root")) {
    if (Platform::CreateMachine(root_, profile) != 0) throw std::runtime_error("cannot make " + profile);
    Platform::SetMachineRootForTesting(root_);
  }
  ~TestMachine() { Platform::SetMachineRootForTesting(""); }
  TestMachine(const TestMachine&) = delete;
  TestMachine& operator=(const TestMachine&) = delete;

  const std::string& Root() const { return root_; }
  // A folder beside the root for the test's own files.
  const std::string& Folder() const { return folder_.Path(); }

 private:
  TestSupport::TempFolder folder_;
  std::string root_;
};
