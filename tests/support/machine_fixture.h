#pragma once
#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/machine/machine_root.h"
#include "support/temp_folder.h"

// A fresh emulated machine in a temporary folder for the life of the object;
// the process uses it until the object goes. Never the user's own machine:
// when machines overlap (a stand-in's own, then the test's), the process
// goes back to the one made before when the later one goes.
class TestMachine {
 public:
  explicit TestMachine(const std::string& profile = Platform::kDefaultMachineProfile)
      : folder_("orva-machine"), root_(folder_.Path("root")) {
    if (Platform::CreateMachine(root_, profile) != 0) throw std::runtime_error("cannot make " + profile);
    Living().push_back(root_);
    Platform::SetMachineRootForTesting(root_);
  }
  ~TestMachine() {
    std::vector<std::string>& living = Living();
    living.erase(std::find(living.begin(), living.end(), root_));
    Platform::SetMachineRootForTesting(living.empty() ? std::string() : living.back());
  }
  TestMachine(const TestMachine&) = delete;
  TestMachine& operator=(const TestMachine&) = delete;

  const std::string& Root() const { return root_; }
  // A folder beside the root for the test's own files.
  const std::string& Folder() const { return folder_.Path(); }

 private:
  // The roots of the machines alive, oldest first.
  static std::vector<std::string>& Living() {
    static std::vector<std::string> living;
    return living;
  }

  TestSupport::TempFolder folder_;
  std::string root_;
};
