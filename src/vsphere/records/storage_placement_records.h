#pragma once

// What storage DRS recommends for a new machine, as plain values.

#include <cstdint>
#include <string>

namespace VirtualWareRaw {

struct StorageDrsRecommendation {
  std::string key;
  std::int32_t rating = 0;
};

}  // namespace VirtualWareRaw
