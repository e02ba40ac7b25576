#pragma once
#include <string>
#include <vector>

// `orva-machine reg ...`: the arguments and output of Windows' `reg` command
// (query, add, delete, export, import) against the emulated machine.
namespace MachineTool {

// args start with the operation; returns the process exit code (0 or 1).
int RunRegCommand(const std::vector<std::wstring>& args);

}  // namespace MachineTool
