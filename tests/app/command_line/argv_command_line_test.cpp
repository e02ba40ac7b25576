/*
 * Checks that joining an argument array into one command line loses nothing when SplitCommandLine
 * takes the line apart again.
 */
#include "app/command_line/argv_command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/strings/command_line_tokenizer.h"
#include "core/strings/text_conversion.h"

namespace OrvaInstaller {
namespace {

class ArgvRoundTripTest : public ::testing::TestWithParam<std::vector<std::string>> {};

// The program path goes into argv but not into the expected list, because the line leaves out the
// first element.
TEST_P(ArgvRoundTripTest, SplittingTheLineGivesTheArgumentsBack) {
  std::vector<const char*> argv = {"/usr/bin/orva-setup"};
  std::vector<std::wstring> expected;
  for (const std::string& argument : GetParam()) {
    argv.push_back(argument.c_str());
    expected.push_back(Common::Utf8ToWString(argument));
  }
  const std::wstring line = CommandLineFromArgv(static_cast<int>(argv.size()), argv.data());
  EXPECT_EQ(Common::SplitCommandLine(line), expected);
}

// The hard cases are empty arguments, embedded quotes and trailing backslashes. In a quoted
// argument such as "C:\a b\" the last backslash must be doubled, or it would escape the closing
// quote.
INSTANTIATE_TEST_SUITE_P(
    Arguments, ArgvRoundTripTest,
    ::testing::Values(std::vector<std::string>{}, std::vector<std::string>{"--quiet"},
                      std::vector<std::string>{"--log-dir", "C:\\Program Files\\logs\\"},
                      std::vector<std::string>{"--log-dir=C:\\a b\\", "--quiet"},
                      std::vector<std::string>{"", "say \"hi\"", "\\\\server\\share\\", "a\\\"b"},
                      std::vector<std::string>{"tab\there", "\\\"", "\"\"", "\\"},
                      std::vector<std::string>{"--language=\xd1\x80\xd1\x83", "\xf0\x9f\x98\x80"}));

// Quotes enclose the whole argument, name included, and an empty argument needs them to survive.
TEST(ArgvCommandLineTest, QuotesOnlyWhereNeeded) {
  const char* argv[] = {"orva-setup", "--quiet", "--log-dir=C:\\a b", ""};
  EXPECT_EQ(CommandLineFromArgv(4, argv), L"--quiet \"--log-dir=C:\\a b\" \"\"");
}

}  // namespace
}  // namespace OrvaInstaller
