#pragma once

// One file of a guest listing as the host described it.

#include <cstdint>
#include <string>

namespace VirtualWareRaw {

struct GuestFileEntry {
  std::string path;  // UTF-8
  // The host's type text ("file", "directory", "symlink").
  std::string type;
  std::int64_t size = 0;
  // Seconds since 1970; 0 when the host sends no attributes or no time.
  std::int64_t modificationTime = 0;
};

}  // namespace VirtualWareRaw
