/*
 * Checks the text handed to a new process: its command line, the masked form shown in messages,
 * and its environment block. Most cases are tables of input and exact expected output, since one
 * wrong quote or backslash changes what the child receives.
 */
#include "core/process/child_process_command_line.h"

#include <gtest/gtest.h>

#include "platform/process/process.h"

using namespace ChildProcess;

// Arguments win over commandLine when both are given. A trailing backslash is doubled inside
// quotes, or it would escape the closing quote. useShell only puts cmd.exe /c in front.
TEST(ChildProcessCommandLineTest, BuildCommandLine) {
  struct Case {
    std::vector<std::wstring> arguments;
    std::wstring commandLine;
    bool useShell;
    std::wstring expected;
  } cases[] = {
      {{L"C:\\Program Files\\App\\", L"some text"}, L"", false, L"\"C:\\Program Files\\App\\\\\" \"some text\""},
      {{L"prog", L"", L"x"}, L"", false, L"prog \"\" x"},
      // Used unchanged, even when it is not what a join would give.
      {{}, L"  prog   \"a b\"  ", false, L"  prog   \"a b\"  "},
      {{}, L"\"C:\\My Folder\\setup.bat\" /q", true, L"cmd.exe /c \"C:\\My Folder\\setup.bat\" /q"},
      {{L"setup.bat", L"a b"}, L"ignored", true, L"cmd.exe /c setup.bat \"a b\""},
  };
  for (const auto& c : cases) {
    ProcessParameters parameters;
    parameters.arguments = c.arguments;
    parameters.commandLine = c.commandLine;
    parameters.useShell = c.useShell;
    EXPECT_EQ(BuildCommandLine(parameters), c.expected);
  }
}

TEST(ChildProcessCommandLineTest, SplitFailureKeepsTheTokenizerErrorAsCause) {
  try {
    SplitCommandLine(L"a \"b");
    FAIL();
  } catch (const Common::Error& error) {
    EXPECT_EQ(error.GetCode(), 0x025D0005u);
    EXPECT_EQ(error.GetCause().GetCode(), 10u);
  }
}

// A value is masked after an option such as --token or behind a matching name, in any letter case.
// A final --token has no value, and =password has no name, so both stay.
TEST(ChildProcessCommandLineTest, SecretsAreHidden) {
  struct Case {
    std::vector<std::wstring> arguments;
    std::vector<std::wstring> expected;
  } cases[] = {
      {{L"agent", L"--token", L"abc", L"--url", L"x"}, {L"agent", L"--token", L"*****", L"--url", L"x"}},
      {{L"agent", L"--TOKEN=abc"}, {L"agent", L"--TOKEN=*****"}},
      {{L"msiexec", L"DB_PASSWORD=p w", L"AuthToken=t", L"INSTALLDIR=C:\\x"},
       {L"msiexec", L"DB_PASSWORD=*****", L"AuthToken=*****", L"INSTALLDIR=C:\\x"}},
      {{L"agent", L"--token"}, {L"agent", L"--token"}},
      {{L"=password"}, {L"=password"}},
  };
  for (const auto& c : cases) EXPECT_EQ(HideSecretArguments(c.arguments), c.expected);
  EXPECT_EQ(HideSecretsInCommandLine(L"agent --token \"a b\" -v"), L"agent --token ***** -v");
  // A line that cannot be split is masked whole if it mentions a secret name; otherwise it stays
  // readable.
  EXPECT_EQ(HideSecretsInCommandLine(L"agent PASSWORD=\"unterminated"), L"*****");
  EXPECT_EQ(HideSecretsInCommandLine(L"agent \"unterminated"), L"agent \"unterminated");
}

TEST(ChildProcessCommandLineTest, EnvironmentBlock) {
  EXPECT_EQ(BuildEnvironmentBlock({}), L"");
  std::wstring expected = L"A=1";
  expected += L'\0';
  expected += L"B=x=y";
  expected += L'\0';
  expected += Platform::GetEnvironmentStrings();
  // The given variables come first, sorted by name, ahead of the current environment. Only the
  // first = separates, so B keeps x=y.
  EXPECT_EQ(BuildEnvironmentBlock({{L"B", L"x=y"}, {L"A", L"1"}}), expected);
}
