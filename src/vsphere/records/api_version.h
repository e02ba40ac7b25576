#pragma once

// The server's API version, as its service content's about names it.

#include <cstdint>

namespace VirtualWareRaw {

struct VixApiVersion {
  std::int32_t major = 0;
  std::int32_t minor = 0;
  std::int32_t patch = 0;
};

}  // namespace VirtualWareRaw
