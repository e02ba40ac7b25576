#pragma once

// One run of the built program on a fresh machine with a fresh log folder.

#include <string>
#include <vector>

#include "support/file_text.h"
#include "support/machine_fixture.h"
#include "support/spawn.h"

namespace E2E {

class ProgramRun {
 public:
  explicit ProgramRun(const std::string& profile = Platform::kDefaultMachineProfile) : machine_(profile) {}

  // Runs orva-setup with the arguments after "--log-dir=<the run's folder>".
  TestSupport::ProgramResult Start(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "--log-dir=" + LogFolder());
    arguments.insert(arguments.begin(), ORVA_SETUP_PROGRAM);
    TestSupport::SpawnOptions options;
    options.environment = {"ORVA_MACHINE_ROOT=" + machine_.Root()};
    last_ = arguments;
    return TestSupport::RunProgram(arguments, options);
  }

  std::string LogFolder() const { return machine_.Folder() + "/logs"; }
  std::string Log() const { return TestSupport::ReadFile(LogFolder() + "/bootstrapper.log"); }
  std::string Path(const std::string& name) const { return machine_.Folder() + "/" + name; }
  std::string Describe(const TestSupport::ProgramResult& result) const { return result.Describe(last_); }

 private:
  TestMachine machine_;
  std::vector<std::string> last_;
};

}  // namespace E2E
