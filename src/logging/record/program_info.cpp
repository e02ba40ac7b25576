/*
 * Splits the running program's path at its last slash or backslash into folder and file name, from
 * which the process name is derived.
 */
#include "logging/record/program_info.h"

#include "platform/files/path_system.h"

namespace Logging {
namespace {

std::size_t LastSeparator(const std::string& path) { return path.find_last_of("/\\"); }

}  // namespace

std::string GetProgramFolder() {
  const std::string path = Platform::GetProgramPath();
  const auto slash = LastSeparator(path);
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string GetProgramFileName() {
  const std::string path = Platform::GetProgramPath();
  const auto slash = LastSeparator(path);
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "tool.tar.gz" gives "tool.tar" and ".tool" an empty text; a dot in a folder name would count
// too, so pass a bare file name.
std::string StripExtension(const std::string& text) {
  const auto dot = text.rfind('.');
  return dot == std::string::npos ? text : text.substr(0, dot);
}

const std::string& GetProcessName() {
  static const std::string name = StripExtension(GetProgramFileName());
  return name;
}

}  // namespace Logging
