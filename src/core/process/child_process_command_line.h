#pragma once

// The command line and environment block a child process is started with.

#include <map>
#include <string>
#include <vector>

#include "core/process/child_process.h"

namespace ChildProcess {

// The command line of the parameters: "cmd.exe" "/c" first with the shell
// flag, then the arguments (or the tokens of the command line), quoted so
// that splitting gives them back. Without the shell flag and arguments, the
// command line unchanged.
std::wstring BuildCommandLine(const ProcessParameters& parameters);

// The arguments of a Windows command line. Throws 0x025D0005 (parameter
// "cmdline", the tokenizer's error as cause) when it cannot be split.
std::vector<std::wstring> SplitCommandLine(const std::wstring& commandLine);

// The argument vector the child gets: the arguments, else the split command
// line, after "cmd.exe" "/c" with the shell flag.
std::vector<std::wstring> BuildArguments(const ProcessParameters& parameters);

// "NAME=value" entries in the map's order, each followed by a NUL, then the
// parent's block; empty for an empty map.
std::wstring BuildEnvironmentBlock(const std::map<std::wstring, std::wstring>& environment);

// The arguments as logs and error texts may show them: the value after
// "--token" and the values of NAME=value arguments whose name holds
// PASSWORD or TOKEN (any case) become "*****".
std::vector<std::wstring> HideSecretArguments(std::vector<std::wstring> arguments);

// A command line as logs and error texts may show it (see
// HideSecretArguments); a line that cannot be split is shown unchanged
// unless it names a password or token, then as "*****".
std::wstring HideSecretsInCommandLine(const std::wstring& commandLine);

// BuildCommandLine with secrets hidden, for logs and error texts.
std::wstring BuildDisplayCommandLine(const ProcessParameters& parameters);

}  // namespace ChildProcess
