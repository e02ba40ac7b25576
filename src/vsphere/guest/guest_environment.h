#pragma once

// The guest's answer to a read of environment variables, "NAME=value"
// texts, as a map: cut at the first "=" (the value may hold more), texts
// without "=" skipped, and of a name given twice the first value kept.

#include <map>
#include <string>
#include <vector>

namespace VirtualWareRaw {

std::map<std::string, std::string> ParseEnvironment(const std::vector<std::string>& entries);

}  // namespace VirtualWareRaw
