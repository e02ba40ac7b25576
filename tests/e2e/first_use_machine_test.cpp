// A machine root that the first use of a program makes, without
// `orva-machine init`: it is made as init makes it and takes an installation.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/sample_install.h"
#include "support/build_paths.h"
#include "support/sample_set.h"
#include "support/spawn.h"
#include "support/temp_folder.h"

namespace {

// Each call is a process of its own. The machine root named in the environment is what carries one
// step's result to the next.
TestSupport::ProgramResult RunOn(const std::string& root, const std::vector<std::string>& arguments) {
  TestSupport::SpawnOptions options;
  options.environment = {"ORVA_MACHINE_ROOT=" + root};
  return TestSupport::RunProgram(arguments, options);
}

std::string CaFile() { return TestSupport::SamplesDir() + "/ca/ca.pem"; }

// Every path under the machine's system drive, relative to it.
std::vector<std::string> DriveTree(const std::string& root) {
  // Paths are kept relative to the drive so that the trees of two different roots can compare
  // equal. Folders are listed as well as files, by name only, not by content.
  std::vector<std::string> paths;
  const std::filesystem::path drive = root + "/drive_c";
  for (const auto& entry : std::filesystem::recursive_directory_iterator(drive))
    paths.push_back(std::filesystem::relative(entry.path(), drive).string());
  // The directory iterator gives no fixed order, so two equal trees could otherwise come out as
  // different lists.
  std::sort(paths.begin(), paths.end());
  return paths;
}

// One program whose first run has to make the machine root. "command" is a plain function pointer,
// so the lambdas given for it cannot capture anything.
struct FirstUse {
  const char* name;
  // The command, given a folder beside the root for its own files.
  std::vector<std::string> (*command)(const std::string& beside);
};
void PrintTo(const FirstUse& use, std::ostream* out) { *out << use.name; }

class MachineMadeOnFirstUse : public ::testing::TestWithParam<FirstUse> {};

// Runs the case's command on a root that the test itself never creates, then trusts the CA,
// installs the sample set and compares the products listed. The asserts stop at the first failing
// step, as each one builds on the machine the last one left.
TEST_P(MachineMadeOnFirstUse, TakesAnInstallation) {
  ORVA_REQUIRE_PEER(TestSupport::SampleSetProblem());
  TestSupport::TempFolder folder("orva-first-use");
  const std::string root = folder.Path("root");
  const std::vector<std::string> command = GetParam().command(folder.Path());
  const auto first = RunOn(root, command);
  ASSERT_EQ(first.exitCode, 0) << first.Describe(command);

  // In the certutil case this adds the same certificate a second time, and that must succeed too.
  ASSERT_EQ(RunOn(root, {TestSupport::MachineProgram(), "certutil", "-addstore", "ROOT", CaFile()}).exitCode, 0);
  std::vector<std::string> install = E2E::SampleInstallArguments(TestSupport::SamplesFile(""), folder.Path("report"));
  // The program has to be the first element of the command, so it and its log folder go in front
  // of the installation's arguments.
  install.insert(install.begin(), {TestSupport::SetupProgram(), "--log-dir=" + folder.Path("logs")});
  const auto result = RunOn(root, install);
  ASSERT_EQ(result.exitCode, 0) << result.Describe(install);
  EXPECT_EQ(E2E::ProductBlocks(RunOn(root, {TestSupport::MachineProgram(), "products"}).output),
            E2E::SampleProducts(ORVA_VERSION, E2E::kSampleProductCodes));
}

INSTANTIATE_TEST_SUITE_P(
    Programs, MachineMadeOnFirstUse,
    ::testing::Values(
        FirstUse{"SetupHelp",
                 [](const std::string& beside) {
                   // The help run's logs go beside the root, not into it.
                   return std::vector<std::string>{TestSupport::SetupProgram(), "--help",
                                                   "--log-dir=" + beside + "/help-logs"};
                 }},
        FirstUse{"MachineToolCertutil",
                 [](const std::string&) {
                   return std::vector<std::string>{TestSupport::MachineProgram(), "certutil", "-addstore", "ROOT",
                                                   CaFile()};
                 }}),
    [](const ::testing::TestParamInfo<FirstUse>& info) { return std::string(info.param.name); });

// Makes one root through the setup program's help and another through an explicit init, then
// compares the two drives path by path.
TEST(MachineMadeOnFirstUse, HoldsWhatInitMakes) {
  TestSupport::TempFolder folder("orva-first-use");
  const std::string root = folder.Path("root");
  ASSERT_EQ(RunOn(root, {TestSupport::SetupProgram(), "--help", "--log-dir=" + folder.Path("logs")}).exitCode, 0);
  const std::string initRoot = folder.Path("init-root");
  ASSERT_EQ(RunOn(initRoot, {TestSupport::MachineProgram(), "init"}).exitCode, 0);
  const std::vector<std::string> made = DriveTree(root);
  // Two empty trees would also be equal, so one file that has to be there is checked first.
  EXPECT_NE(std::find(made.begin(), made.end(), "Windows/System32/msi.dll"), made.end());
  EXPECT_EQ(made, DriveTree(initRoot));
}

}  // namespace
