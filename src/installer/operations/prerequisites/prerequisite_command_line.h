#pragma once
#include <string>

// Pieces of a prerequisite's command line ("Setup.exe /quiet /log {LogFile}").
namespace OrvaInstaller {

// The executable's name: inside the leading quotes when the line begins with
// one (to the end without a closing quote), else up to the first space.
std::wstring GetExecutableName(const std::wstring& commandLine);

// What follows the executable part, unchanged (normally beginning with a space).
std::wstring GetExecutableArguments(const std::wstring& commandLine);

// Replaces the first "{LogFile}" by the quoted logDirectory\<executable>.log
// and the first "{LogDirectory}" by the quoted logDirectory. Paths are quoted
// by the Windows rules, so a path with blanks or quotes stays one argument.
std::wstring ReplaceLogPlaceholders(const std::wstring& commandLine, const std::wstring& logDirectory);

}  // namespace OrvaInstaller
