#pragma once

// The kind of rebuilt (deserialised) errors: the node stores its own
// parameter-name list and typed values, so any sender's kind can be rebuilt.

#include "core/error/error.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Common::detail {

struct FlatParam {
  char kind = 'N';  // 'A' narrow, 'W' wide, 'N' number
  std::string narrow;
  std::wstring wide;
  std::uint64_t number = 0;
};

struct FlatNodeParts {
  std::uint32_t code = 0;
  ErrorLocation location;
  std::wstring text;
  // Comma-separated, one name per entry of params, in the same order.
  std::string names;
  std::vector<FlatParam> params;
};

// A node of the flat kind with count 1, or null when it cannot be allocated
// (or would not fit its 32-bit size field).
ErrorNode* MakeFlatNode(const FlatNodeParts& parts) noexcept;

}  // namespace Common::detail
