// The machine tool as a newcomer meets it: a mistyped folder, its own usage
// and a command it does not know.

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "support/build_paths.h"
#include "support/file_text.h"
#include "support/spawn.h"
#include "support/temp_folder.h"

namespace {

// Puts the program, "--root" and the root in front, in that order, so {"init"} runs as: program,
// --root, root, init. Each test passes a root inside its own temporary folder and so shares no
// machine with another.
TestSupport::ProgramResult RunTool(const std::string& root, std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), {TestSupport::MachineProgram(), "--root", root});
  return TestSupport::RunProgram(arguments);
}

// The parameter is the command line after the root; the word FILE in it stands for a path that is
// known only once the test has its folder.
class ReadingAFolderWithoutAMachine : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(ReadingAFolderWithoutAMachine, SaysSoAndMakesNone) {
  TestSupport::TempFolder folder("orva-tool");
  const std::string root = folder.Path("mistyped");
  std::vector<std::string> arguments = GetParam();
  // Changes this test's copy: GetParam() gives a const reference to values built before any
  // temporary folder existed.
  for (std::string& argument : arguments) {
    if (argument == "FILE") argument = folder.Path("export.reg");
  }
  const auto result = RunTool(root, arguments);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.output, "");
  // The whole text is compared, so one more line of output fails the test, and the hint must
  // repeat the root just as it was typed.
  EXPECT_EQ(result.errors, "ERROR: " + root + " holds no machine. Make one with: orva-machine --root " + root +
                               " init\n");
  // A command that only reads must not make the folder it was pointed at, and the refused export
  // must not leave an empty file behind.
  EXPECT_FALSE(TestSupport::PathExists(root));
  EXPECT_FALSE(TestSupport::PathExists(folder.Path("export.reg")));
}

INSTANTIATE_TEST_SUITE_P(Commands, ReadingAFolderWithoutAMachine,
                         ::testing::Values(std::vector<std::string>{"products"},
                                           std::vector<std::string>{"reboots"},
                                           std::vector<std::string>{"reg", "query", "HKLM\\SOFTWARE"},
                                           std::vector<std::string>{"reg", "export", "HKLM\\SOFTWARE", "FILE"}),
                         [](const ::testing::TestParamInfo<std::vector<std::string>>& info) {
                           // GoogleTest wants unique names of plain letters and digits, so only
                           // the first two words count and the key's backslashes stay out: {"reg",
                           // "query", ...} becomes RegQuery, {"products"} becomes Products.
                           // Neither word may be empty, since substr(1) would throw.
                           std::string name;
                           for (std::size_t i = 0; i < info.param.size() && i < 2; ++i)
                             name += char(std::toupper(info.param[i][0])) + info.param[i].substr(1);
                           return name;
                         });

TEST(MachineTool, ReadsAMachineThatInitMade) {
  TestSupport::TempFolder folder("orva-tool");
  const std::string root = folder.Path("root");
  // Asserted, since the query below means nothing without a machine.
  ASSERT_EQ(RunTool(root, {"init"}).exitCode, 0);
  const auto result = RunTool(root, {"reg", "query", "HKLM\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion",
                                     "/v", "CurrentBuildNumber"});
  EXPECT_EQ(result.exitCode, 0) << result.errors;
  // Only the value's name and type are checked, so another build number in the profile does not
  // break this.
  EXPECT_NE(result.output.find("CurrentBuildNumber    REG_SZ"), std::string::npos) << result.output;
}

TEST(MachineTool, RegUsageAnswersItsOwnPointer) {
  TestSupport::TempFolder folder("orva-tool");
  // No init comes first: both the syntax error and the usage must be answered without a machine in
  // the root.
  const auto syntax = RunTool(folder.Path("root"), {"reg", "frobnicate"});
  EXPECT_EQ(syntax.exitCode, 1);
  EXPECT_NE(syntax.errors.find("Type \"orva-machine reg /?\" for usage."), std::string::npos) << syntax.errors;

  const auto usage = RunTool(folder.Path("root"), {"reg", "/?"});
  EXPECT_EQ(usage.exitCode, 0) << usage.errors;
  EXPECT_EQ(usage.errors, "");
  // rfind from position 0 can match only at the start, so nothing may be printed before the usage.
  EXPECT_EQ(usage.output.rfind("Usage: orva-machine [--root FOLDER] reg OPERATION", 0), 0u) << usage.output;
  for (const char* operation : {"  query KEY", "  add KEY", "  delete KEY", "  export KEY FILE", "  import FILE"})
    EXPECT_NE(usage.output.find(operation), std::string::npos) << operation;
}

TEST(MachineTool, AnUnknownCommandIsNamedBeforeTheUsage) {
  TestSupport::TempFolder folder("orva-tool");
  const auto result = RunTool(folder.Path("root"), {"frobnicate"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.errors.rfind("ERROR: unknown command \"frobnicate\".\nUsage: orva-machine", 0), 0u)
      << result.errors;
  // The unknown command must be refused before the root is made.
  EXPECT_FALSE(TestSupport::PathExists(folder.Path("root")));
}

}  // namespace
