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
    last_ = Command(std::move(arguments));
    return TestSupport::RunProgram(last_, Options());
  }
  // The same without waiting: the process, for the caller to signal and wait for.
  pid_t Spawn(std::vector<std::string> arguments) {
    last_ = Command(std::move(arguments));
    return TestSupport::SpawnProgram(last_, Options());
  }
  // Runs the machine tool on the run's machine ("products", "reg add ...").
  TestSupport::ProgramResult Machine(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), ORVA_MACHINE_TOOL);
    return TestSupport::RunProgram(arguments, Options());
  }

  std::string LogFolder() const { return machine_.Folder() + "/logs"; }
  std::string Log() const { return TestSupport::ReadFile(LogFolder() + "/bootstrapper.log"); }
  std::string Path(const std::string& name) const { return machine_.Folder() + "/" + name; }
  std::string Describe(const TestSupport::ProgramResult& result) const { return result.Describe(last_); }

 private:
  std::vector<std::string> Command(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), "--log-dir=" + LogFolder());
    arguments.insert(arguments.begin(), ORVA_SETUP_PROGRAM);
    return arguments;
  }
  TestSupport::SpawnOptions Options() const {
    TestSupport::SpawnOptions options;
    options.environment = {"ORVA_MACHINE_ROOT=" + machine_.Root()};
    return options;
  }

  TestMachine machine_;
  std::vector<std::string> last_;
};

}  // namespace E2E
