#pragma once
#include <string>
#include <vector>

// Parameter paths of the configuration files: components separated by "/",
// empty ones ignored; a component ending in "]" selects element N of the
// sequence under its name ("name[N]", N read as atoi reads it).
namespace Tlv {

struct PathComponent {
  std::string name;
  bool selector = false;
  int index = 0;
  // The component as written back into a path.
  std::string Text() const { return selector ? name + "[" + std::to_string(index) + "]" : name; }
};

// The components in order; selectors with an empty name are dropped.
std::vector<PathComponent> SplitParameterPath(const std::string& path);

}  // namespace Tlv
