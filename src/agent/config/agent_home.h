#pragma once
#include <string>

// The agent home and the path helpers of the agent's files. Paths are
// Windows paths of the emulated machine, in UTF-8.
namespace Tlv {

// TOLVYN_HOME without one trailing "\" when that leaves text; else the common
// application-data folder followed by "\Quorbel\Agent". Computed anew on
// every call; never fails.
std::string GetAgentHome();

// home and relative with one "\" between them; an empty home gives relative.
std::string JoinPath(const std::string& home, const std::string& relative);

// The path up to and including its last "\" or "/"; a bare name whole.
std::string GetParentDirectory(const std::string& path);

// Makes every folder named before a separator of the path (a drive root
// "C:\" is skipped; the text after the last separator is no folder). New
// folders are open to their owner only. 0, or -1 at the first folder that
// cannot be made.
int CreateDirectories(const std::string& path);

}  // namespace Tlv
