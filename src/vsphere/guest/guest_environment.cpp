/*
 * Turns the guest's environment texts into a map in a single pass.
 */
#include "vsphere/guest/guest_environment.h"

namespace VirtualWareRaw {

std::map<std::string, std::string> ParseEnvironment(const std::vector<std::string>& entries) {
  std::map<std::string, std::string> variables;
  for (const std::string& entry : entries) {
    const std::size_t equals = entry.find('=');
    if (equals == std::string::npos) continue;
    // An entry "A=" is kept with an empty value, and one starting with "=" is kept under an empty
    // name.
    variables.emplace(entry.substr(0, equals), entry.substr(equals + 1));
  }
  return variables;
}

}  // namespace VirtualWareRaw
