#pragma once
#include <cstddef>
#include <cstdint>

namespace Common {

// The MD5 digest of RFC 1321, fed in pieces of any size.
class Md5 {
 public:
  static constexpr std::size_t kDigestSize = 16;

  Md5() noexcept;

  void Update(const void* data, std::size_t length) noexcept;
  // Writes the digest and wipes the context; a further use needs a new object.
  void Final(std::uint8_t digest[kDigestSize]) noexcept;

 private:
  static constexpr std::size_t kBlockSize = 64;

  void ProcessBlocks(const std::uint8_t* data, std::size_t blocks) noexcept;

  std::uint32_t state_[4];
  std::uint64_t count_ = 0;  // bytes so far
  std::uint8_t buffer_[kBlockSize];
};

}  // namespace Common
