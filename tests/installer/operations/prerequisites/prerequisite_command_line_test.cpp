/*
 * Checks how a prerequisite's command line is split into the executable name and the rest, and how
 * the {LogFile} and {LogDirectory} placeholders are filled with paths. Each test walks a table of
 * cases and streams the input line into the failure message, so a failing row names itself.
 */
#include "installer/operations/prerequisites/prerequisite_command_line.h"

#include <gtest/gtest.h>

namespace {

using OrvaInstaller::GetExecutableArguments;
using OrvaInstaller::GetExecutableName;
using OrvaInstaller::ReplaceLogPlaceholders;

TEST(PrerequisiteCommandLine, SplitsTheExecutableFromItsArguments) {
  struct Case {
    const wchar_t* line;
    const wchar_t* name;
    const wchar_t* arguments;
  };
  // The arguments keep the blank before them and their own spacing and quotes. An unclosed quote
  // takes the rest of the line into the name and leaves no arguments.
  for (const Case& c : {Case{L"setup.exe /q /log x", L"setup.exe", L" /q /log x"},
                        Case{L"\"my setup.exe\" /q  \"a b\"", L"my setup.exe", L" /q  \"a b\""},
                        Case{L"\"unclosed setup.exe /q", L"unclosed setup.exe /q", L""},
                        Case{L"setup.exe", L"setup.exe", L""}}) {
    EXPECT_EQ(GetExecutableName(c.line), c.name) << c.line;
    EXPECT_EQ(GetExecutableArguments(c.line), c.arguments) << c.line;
  }
}

TEST(PrerequisiteCommandLine, ReplacesThePlaceholdersWithQuotedPaths) {
  struct Case {
    const wchar_t* line;
    const wchar_t* logDirectory;
    const wchar_t* expected;
  };
  // The log file is named after the executable, so C:\Logs gives C:\Logs\setup.exe.log. A path is
  // quoted only when its content calls for it, and a backslash at its end is then doubled, since a
  // single one would escape the closing quote.
  for (const Case& c : {
           Case{L"setup.exe /log {LogFile}", L"C:\\Logs", L"setup.exe /log C:\\Logs\\setup.exe.log"},
           Case{L"setup.exe /log {LogFile}", L"C:\\My Logs", L"setup.exe /log \"C:\\My Logs\\setup.exe.log\""},
           Case{L"setup.exe /dir {LogDirectory}", L"C:\\My Logs\\", L"setup.exe /dir \"C:\\My Logs\\\\\""},
           Case{L"setup.exe /dir {LogDirectory} /log {LogFile}", L"C:\\L",
                L"setup.exe /dir C:\\L /log C:\\L\\setup.exe.log"},
           Case{L"setup.exe /log {LogFile} /dir {LogDirectory}", L"C:\\L",
                L"setup.exe /log C:\\L\\setup.exe.log /dir C:\\L"},
           // A quote in the folder stays inside the one argument.
           Case{L"setup.exe /dir {LogDirectory} /q", L"C:\\a\"b", L"setup.exe /dir \"C:\\a\\\"b\" /q"},
           // A folder that reads like a placeholder is not replaced again.
           Case{L"setup.exe {LogDirectory} {LogFile}", L"C:\\{LogFile}",
                L"setup.exe C:\\{LogFile} C:\\{LogFile}\\setup.exe.log"},
           Case{L"setup.exe /q", L"C:\\L", L"setup.exe /q"},
       }) {
    EXPECT_EQ(ReplaceLogPlaceholders(c.line, c.logDirectory), c.expected) << c.line;
  }
}

}  // namespace
