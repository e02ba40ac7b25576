/*
 * Turns process parameters into the argument vector, command line and environment block for a
 * child, and into a masked command line for display. BuildArguments is the common source, so the
 * real and the displayed line come from the same arguments. Masking works on separate arguments
 * before they are joined, while the bounds of each value are still known.
 */
#include "core/process/child_process_command_line.h"

#include "core/process/child_process_errors.h"
#include "core/strings/command_line_quoting.h"
#include "core/strings/command_line_tokenizer.h"
#include "platform/system/ascii_text.h"
#include "platform/system/hidden_value.h"
#include "platform/process/process.h"

namespace ChildProcess {
namespace {

// Matches anywhere in the name, so DB_password and even Tokenizer count as secret.
bool IsSecretName(const std::wstring& name) {
  const std::wstring upper = Platform::UpperAscii(name);
  return upper.find(L"PASSWORD") != std::wstring::npos || upper.find(L"TOKEN") != std::wstring::npos;
}

}  // namespace

std::vector<std::wstring> SplitCommandLine(const std::wstring& commandLine) {
  try {
    return Common::SplitCommandLine(commandLine, Common::kCommandLineWindowsMode);
  } catch (const Common::Error& error) {
    throw MakeSplitError(COMMON_ERROR_LOCATION, commandLine, error);
  }
}

std::vector<std::wstring> BuildArguments(const ProcessParameters& parameters) {
  std::vector<std::wstring> arguments;
  if (parameters.useShell) arguments = {L"cmd.exe", L"/c"};
  // The conditional yields a temporary vector in both cases; binding it to a const reference keeps
  // it alive until the function returns.
  const auto& own = parameters.arguments.empty() ? SplitCommandLine(parameters.commandLine) : parameters.arguments;
  arguments.insert(arguments.end(), own.begin(), own.end());
  return arguments;
}

std::wstring BuildCommandLine(const ProcessParameters& parameters) {
  if (!parameters.useShell && parameters.arguments.empty()) return parameters.commandLine;
  return Common::JoinCommandLine(BuildArguments(parameters));
}

std::wstring BuildEnvironmentBlock(const std::map<std::wstring, std::wstring>& environment) {
  // Empty stands for the parent's environment alone, so the parent's block is not copied here.
  if (environment.empty()) return {};
  std::wstring block;
  for (const auto& [name, value] : environment) {
    block += name;
    block += L'=';
    block += value;
    block += L'\0';
  }
  // The map {A=1, B=2} gives A=1 NUL B=2 NUL, then the parent's entries. Duplicates are not
  // removed: a name the parent also has appears twice, the map's entry first.
  return block + Platform::GetEnvironmentStrings();
}

std::vector<std::wstring> HideSecretArguments(std::vector<std::wstring> arguments) {
  bool nextIsSecret = false;
  for (auto& argument : arguments) {
    // Checked before anything else, so the argument after --token is masked whatever it looks
    // like.
    if (nextIsSecret) {
      argument = Platform::kHiddenValueW;
      nextIsSecret = false;
      continue;
    }
    if (Platform::EqualAsciiNoCase(argument, L"--TOKEN")) {
      nextIsSecret = true;
      continue;
    }
    const auto equals = argument.find(L'=');
    // The name ends at the first equals sign: DB_PASSWORD=a=b becomes DB_PASSWORD=*****. The form
    // --token=abc is caught here too, while an argument starting with an equals sign has no name
    // and stays.
    if (equals != std::wstring::npos && equals > 0 && IsSecretName(argument.substr(0, equals))) {
      argument = argument.substr(0, equals + 1) + Platform::kHiddenValueW;
    }
  }
  return arguments;
}

std::wstring HideSecretsInCommandLine(const std::wstring& commandLine) {
  try {
    return Common::JoinCommandLine(HideSecretArguments(Common::SplitCommandLine(commandLine)));
  } catch (const Common::Error&) {
    // Without its arguments nothing can be hidden selectively.
    return IsSecretName(commandLine) ? Platform::kHiddenValueW : commandLine;
  }
}

std::wstring BuildDisplayCommandLine(const ProcessParameters& parameters) {
  if (!parameters.useShell && parameters.arguments.empty()) return HideSecretsInCommandLine(parameters.commandLine);
  try {
    return Common::JoinCommandLine(HideSecretArguments(BuildArguments(parameters)));
  } catch (const Common::Error&) {
    return HideSecretsInCommandLine(BuildCommandLine(parameters));
  }
}

}  // namespace ChildProcess
