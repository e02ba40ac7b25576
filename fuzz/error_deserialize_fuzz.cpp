// Rebuilds errors from arbitrary bytes and renders and re-serialises them,
// which walks every lookup of the rebuilt nodes.

#include "core/error/error.h"

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > UINT32_MAX) return 0;
  Common::Error error = Common::Error::Deserialize(data, static_cast<std::uint32_t>(size));
  (void)error.GetFullText();
  std::uint32_t flatSize = 0;
  std::unique_ptr<std::uint8_t[]> flat(Common::Error::Serialize(error, flatSize));
  return 0;
}
