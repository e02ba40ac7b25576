#pragma once
#include <cstdint>

namespace Common {

// Thread-local slots. One slot at a time may carry a clean-up function,
// called on each ending thread with that thread's value when it is not null
// (the value is then null).
class Tls {
 public:
  using Cleanup = void (*)(void* value);
  static constexpr std::uint32_t OUT_OF_INDEXES = 0xFFFFFFFF;

  // A new slot, or OUT_OF_INDEXES. With a clean-up (only when the slot was
  // allocated) the slot becomes the one with the clean-up; a registration
  // already present is reported by safe assertion and replaced.
  static std::uint32_t Alloc(Cleanup cleanup = nullptr) noexcept;
  // Frees the slot (unregistering its clean-up); an invalid index is
  // reported by safe assertion. True when the slot was freed.
  static bool Free(std::uint32_t key) noexcept;
  // The calling thread's value (null when unset or for an invalid index,
  // which is also reported).
  static void* Get(std::uint32_t key) noexcept;
  static bool Set(std::uint32_t key, void* value) noexcept;
};

}  // namespace Common
