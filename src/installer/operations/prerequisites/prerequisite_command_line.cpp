/*
 * Splits a prerequisite's command line into program name and arguments and puts the log paths in
 * place of their placeholders. Both halves of the split use the same rule for where the program
 * ends, so together they cover the line without overlap. The name also serves to build the log
 * file's path.
 */
#include "installer/operations/prerequisites/prerequisite_command_line.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/strings/command_line_quoting.h"
#include "installer/domain/text/installer_paths.h"

namespace OrvaInstaller {
namespace {

constexpr wchar_t kLogFile[] = L"{LogFile}";
constexpr wchar_t kLogDirectory[] = L"{LogDirectory}";

// Where the executable part ends: after the closing quote, or at the first space.
std::size_t ExecutableEnd(const std::wstring& commandLine) {
  // Must stay in step with GetExecutableName. For "a b.exe" in quotes followed by /q the end is 9,
  // just after the closing quote at 8, which leaves " /q" as arguments.
  if (!commandLine.empty() && commandLine[0] == L'"') {
    const std::size_t close = commandLine.find(L'"', 1);
    return close == std::wstring::npos ? commandLine.size() : close + 1;
  }
  const std::size_t space = commandLine.find(L' ');
  return space == std::wstring::npos ? commandLine.size() : space;
}

}  // namespace

std::wstring GetExecutableName(const std::wstring& commandLine) {
  if (!commandLine.empty() && commandLine[0] == L'"') {
    const std::size_t close = commandLine.find(L'"', 1);
    // The text starts at 1, so its length is close - 1: with the closing quote at 8 these are the
    // 7 characters of a b.exe.
    return commandLine.substr(1, close == std::wstring::npos ? std::wstring::npos : close - 1);
  }
  // Without a space find returns npos, which substr takes as "to the end", so the whole line is
  // the name.
  return commandLine.substr(0, commandLine.find(L' '));
}

std::wstring GetExecutableArguments(const std::wstring& commandLine) {
  return commandLine.substr(ExecutableEnd(commandLine));
}

std::wstring ReplaceLogPlaceholders(const std::wstring& commandLine, const std::wstring& logDirectory) {
  // A line without placeholders is returned unchanged and no log path is built.
  if (commandLine.find(kLogFile) == std::wstring::npos && commandLine.find(kLogDirectory) == std::wstring::npos)
    return commandLine;
  // The extension is appended, not exchanged: Setup.exe logs to Setup.exe.log.
  const std::wstring logFile =
      EnterpriseInstaller::CombinePath(logDirectory, GetExecutableName(commandLine)) + L".log";
  // Both first occurrences are found in the original line and replaced from
  // the last one back, so neither value is searched again nor misplaced.
  std::vector<std::pair<std::size_t, std::pair<std::size_t, std::wstring>>> replacements;
  if (const std::size_t at = commandLine.find(kLogFile); at != std::wstring::npos)
    replacements.push_back({at, {std::char_traits<wchar_t>::length(kLogFile), Common::QuoteCommandLineArgument(logFile)}});
  if (const std::size_t at = commandLine.find(kLogDirectory); at != std::wstring::npos)
    replacements.push_back(
        {at, {std::char_traits<wchar_t>::length(kLogDirectory), Common::QuoteCommandLineArgument(logDirectory)}});
  // Sorting through reverse iterators leaves the highest position first. In "a.exe {LogFile}
  // {LogDirectory}" the positions are 6 and 16; replacing at 16 first keeps 6 valid whatever the
  // length of the path.
  std::sort(replacements.rbegin(), replacements.rend());
  std::wstring result = commandLine;
  for (const auto& [at, replacement] : replacements) result.replace(at, replacement.first, replacement.second);
  return result;
}

}  // namespace OrvaInstaller
