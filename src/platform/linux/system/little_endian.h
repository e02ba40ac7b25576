#pragma once

// Little-endian fields of Windows structures laid out in byte buffers.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Platform::Detail {

inline std::uint16_t Get16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
inline std::uint32_t Get32(const unsigned char* p) {
  return Get16(p) | static_cast<std::uint32_t>(Get16(p + 2)) << 16;
}
inline std::uint64_t Get64(const unsigned char* p) {
  return Get32(p) | static_cast<std::uint64_t>(Get32(p + 4)) << 32;
}

// The low `bytes` bytes of value at `at`.
inline void PutBytes(unsigned char* at, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) at[i] = static_cast<unsigned char>(value >> (8 * i));
}
inline void Put16(std::vector<unsigned char>& out, std::size_t at, std::uint32_t value) {
  PutBytes(out.data() + at, value, 2);
}
inline void Put32(std::vector<unsigned char>& out, std::size_t at, std::uint32_t value) {
  PutBytes(out.data() + at, value, 4);
}
inline void Put64(unsigned char* at, std::uint64_t value) { PutBytes(at, value, 8); }

}  // namespace Platform::Detail
