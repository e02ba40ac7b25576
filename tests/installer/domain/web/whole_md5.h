#pragma once

// The MD5 of a whole byte string in one pass, as the reference the digests
// made piece by piece are held to: its 16 bytes, or its 32 hex digits.

#include <cstdint>
#include <string>

#include "core/system/md5.h"
#include "platform/machine/machine_text.h"

namespace WebTest {

inline std::string WholeMd5(const std::string& bytes) {
  Common::Md5 whole;
  whole.Update(bytes.data(), bytes.size());
  std::uint8_t digest[Common::Md5::kDigestSize];
  whole.Final(digest);
  return std::string(reinterpret_cast<const char*>(digest), sizeof digest);
}

inline std::string WholeMd5Hex(const std::string& bytes) {
  const std::string digest = WholeMd5(bytes);
  return Platform::HexDigits(reinterpret_cast<const unsigned char*>(digest.data()), digest.size());
}

}  // namespace WebTest
