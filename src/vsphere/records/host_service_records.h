#pragma once

// One service of a host's service system as the host listed it.

#include <string>

namespace VirtualWareRaw {

struct HostServiceRecord {
  std::string key;
  std::string label;
  bool running = false;
};

}  // namespace VirtualWareRaw
