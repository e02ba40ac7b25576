/*
 * Cuts a slash-separated path into pieces and reads an optional bracketed index from each, keeping
 * their order.
 */
#include "agent/config/config_path.h"

#include <cstdlib>

namespace Tlv {
namespace {

// The text must not be empty, since back() needs a character; SplitParameterPath passes pieces of
// at least one.
PathComponent ParseComponent(const std::string& text) {
  PathComponent component;
  if (text.back() != ']') {
    component.name = text;
    return component;
  }
  component.selector = true;
  const std::size_t open = text.rfind('[');
  if (open == std::string::npos) {
    component.name = text.substr(0, text.size() - 1);
    return component;
  }
  component.name = text.substr(0, open);
  // For "addresses[12]" open is 9 and the length 13 - 9 - 2 = 2, which leaves "12".
  component.index = std::atoi(text.substr(open + 1, text.size() - open - 2).c_str());
  return component;
}

}  // namespace

std::vector<PathComponent> SplitParameterPath(const std::string& path) {
  std::vector<PathComponent> components;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (end > start) {
      PathComponent component = ParseComponent(path.substr(start, end - start));
      if (!(component.selector && component.name.empty())) components.push_back(std::move(component));
    }
    // After the last piece this is size + 1, which ends the loop.
    start = end + 1;
  }
  return components;
}

}  // namespace Tlv
