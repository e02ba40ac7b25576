#pragma once
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/machine_root.h"

// A fresh emulated machine in a temporary folder for the life of the object;
// the process uses it until the object goes. Never the user's own machine.
class TestMachine {
 public:
  explicit TestMachine(const std::string& profile = Platform::kDefaultMachineProfile) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != 0 ? tmp : "/tmp") + "/orva-machine-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    folder_ = pattern;
    root_ = folder_ + "/root";
    if (Platform::CreateMachine(root_, profile) != 0) throw std::runtime_error("cannot make " + profile);
    Platform::SetMachineRootForTesting(root_);
  }
  ~TestMachine() {
    Platform::SetMachineRootForTesting("");
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  TestMachine(const TestMachine&) = delete;
  TestMachine& operator=(const TestMachine&) = delete;

  const std::string& Root() const { return root_; }
  // A folder beside the root for the test's own files.
  const std::string& Folder() const { return folder_; }

 private:
  std::string folder_;
  std::string root_;
};
