// A machine root the program cannot open, read or write ends the start, quiet
// or wizard, before anything is logged: one line names the root and the
// reason, and the exit code is the start-up's own, -1 (exit status 255).

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "support/build_paths.h"
#include "support/file_faults.h"
#include "support/file_text.h"
#include "support/sample_set.h"
#include "support/spawn.h"
#include "support/temp_folder.h"

namespace {

struct UnusableRoot {
  const char* name;
  // Makes the root's trouble inside folder; the root.
  std::string (*make)(const std::string& folder);
  // What the line says, "%R" standing for the root.
  const char* said;
  // Whether the database's opens for writing fail once it exists.
  bool databaseReadOnly = false;
};
void PrintTo(const UnusableRoot& c, std::ostream* out) { *out << c.name; }

std::string Said(std::string text, const std::string& root) {
  for (std::size_t at = text.find("%R"); at != std::string::npos; at = text.find("%R", at + root.size()))
    text.replace(at, 2, root);
  return text;
}

std::string MadeMachine(const std::string& folder) {
  const std::string root = folder + "/root";
  const auto made = TestSupport::RunProgram({TestSupport::MachineProgram(), "--root", root, "init"});
  if (!made.Succeeded()) throw std::runtime_error(made.Describe({"orva-machine init"}));
  return root;
}

// The root folder's path in folder, holding what write makes there.
template <void (*write)(const std::string& path)>
std::string RootWith(const std::string& folder) {
  write(folder + "/root");
  return folder + "/root";
}
void AFile(const std::string& path) { TestSupport::WriteFile(path, "not a folder"); }
void AFolderWithAFileForItsDatabase(const std::string& path) {
  std::filesystem::create_directories(path);
  TestSupport::WriteFile(path + "/machine.db", std::string(4096, 'x'));
}
void AFolderWithAFolderForItsDatabase(const std::string& path) {
  std::filesystem::create_directories(path + "/machine.db");
}

std::string UnderAFile(const std::string& folder) {
  AFile(folder + "/file");
  return folder + "/file/root";
}

std::string WithAFileForItsSystemDrive(const std::string& folder) {
  const std::string root = MadeMachine(folder);
  std::filesystem::remove_all(root + "/drive_c");
  TestSupport::WriteFile(root + "/drive_c", "not a drive");
  return root;
}

class UnusableMachineRoot : public ::testing::TestWithParam<std::tuple<UnusableRoot, bool>> {};

TEST_P(UnusableMachineRoot, EndsTheStartWithOneLineNamingTheRootAndTheReason) {
  ORVA_REQUIRE_PEER(TestSupport::SampleSetProblem());
  const auto& [c, quiet] = GetParam();
  TestSupport::TempFolder folder("orva-unusable-root");
  const std::string root = c.make(folder.Path());
  const std::string logs = folder.Path("logs");
  std::vector<std::string> command = {TestSupport::SetupProgram(), "--log-dir=" + logs,
                                      "--installation-files=" + TestSupport::SamplesFile("")};
  if (quiet) command.push_back("--quiet");

  TestSupport::SpawnOptions options;
  // The first of the database's opens for writing is the program's own
  // making of a missing file; SQLite's open for writing then fails, as on a
  // read-only mount, and it falls back to reading.
  if (c.databaseReadOnly)
    options.environment =
        TestSupport::FileFaultEnvironment("orva-setup", {2, true}, folder.Path("calls"), "/machine.db");
  options.environment.insert(options.environment.end(),
                             {"ORVA_MACHINE_ROOT=" + root, "QUORBEL_SAFE_ASSERT=", "DISPLAY="});
  const auto result = TestSupport::RunProgram(command, options);

  EXPECT_EQ(result.exitCode, 255) << result.Describe(command);
  EXPECT_EQ(result.errors,
            "orva-setup: " + Said(c.said, root) + " Error 0xffffffff, exit status 255; no log was written.\n");
  EXPECT_FALSE(TestSupport::PathExists(logs + "/bootstrapper.log"));
}

INSTANTIATE_TEST_SUITE_P(
    Roots, UnusableMachineRoot,
    ::testing::Combine(
        ::testing::Values(
            UnusableRoot{"AFileInTheWay", RootWith<AFile>,
                         "The machine root '%R' cannot be used: cannot open %R/machine.db: Not a directory."},
            UnusableRoot{"UnderAFile", UnderAFile,
                         "The machine root '%R' cannot be used: cannot make the folder %R: Not a directory."},
            UnusableRoot{"WhereNoFolderCanBeMade", [](const std::string&) { return std::string("/proc/orva-no-root"); },
                         "The machine root '%R' cannot be used: cannot make the folder %R: No such file or "
                         "directory."},
            UnusableRoot{"DatabaseIsAFolder", RootWith<AFolderWithAFolderForItsDatabase>,
                         "The machine root '%R' cannot be used: cannot open %R/machine.db: Is a directory."},
            UnusableRoot{"DatabaseIsNotADatabase", RootWith<AFolderWithAFileForItsDatabase>,
                         "The machine root '%R' cannot be used: cannot open %R/machine.db: file is not a "
                         "database."},
            UnusableRoot{"DatabaseReadOnly", MadeMachine,
                         "The machine root '%R' cannot be used: cannot open %R/machine.db for writing.", true},
            UnusableRoot{"SystemDriveIsAFile", WithAFileForItsSystemDrive,
                         "The libraries the program carries cannot be prepared in the machine root '%R'. The "
                         "specified file path does not exist: '%R/drive_c/Windows'. The system cannot find the "
                         "path specified."}),
        ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<UnusableRoot, bool>>& info) {
      return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "Quiet" : "Wizard");
    });

}  // namespace
