/*
 * Computes an MD5 digest over data that arrives in pieces. Update counts the bytes and passes each
 * full 64-byte block to ProcessBlocks, which folds it into the four words of state_; Final pads
 * the tail, appends the bit length and writes the result. Between calls buffer_ holds the count_ %
 * 64 bytes not yet processed, so it is never full when a method starts. Final must come last,
 * because it wipes the object.
 */
#include "core/system/md5.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace Common {
namespace {

// Reads a little-endian word on any machine: bytes 01 02 03 04 give 0x04030201. The memcpy matters
// because p may be unaligned, as it can point into the caller's data.
inline std::uint32_t Load32(const std::uint8_t* p) noexcept {
  std::uint32_t value;
  std::memcpy(&value, p, sizeof(value));
  if constexpr (std::endian::native == std::endian::big)
    value = __builtin_bswap32(value);
  return value;
}

// The inverse of Load32, so the digest bytes come out the same on either byte order.
inline void Store32(std::uint8_t* p, std::uint32_t value) noexcept {
  if constexpr (std::endian::native == std::endian::big)
    value = __builtin_bswap32(value);
  std::memcpy(p, &value, sizeof(value));
}

// Selects bit by bit: where x is 1 the z terms cancel and y remains, where x is 0 the result is z.
inline std::uint32_t F(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return z ^ (x & (y ^ z)); }
// (x & z) | (y & ~z) as a sum: the two halves never share a bit and need not wait for each other.
inline std::uint32_t G(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return (x & z) + (y & ~z); }
inline std::uint32_t H(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return x ^ y ^ z; }
inline std::uint32_t I(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return y ^ (x | ~z); }

// One step of a round: a = b + ((a + f(b, c, d) + word + constant) <<< shift).
#define MD5_STEP(f, a, b, c, d, word, constant, shift)             \
  (a) += f((b), (c), (d)) + (word) + std::uint32_t{constant};      \
  (a) = std::rotl((a), (shift));                                   \
  (a) += (b)

// Wipes memory in a way the optimiser may not drop as a dead store.
void SecureZero(void* data, std::size_t size) noexcept {
  std::memset(data, 0, size);
  // The empty assembly statement claims to read the memory behind data, so the compiler must keep
  // the memset before it.
  asm volatile("" : : "r"(data) : "memory");
}

}  // namespace

Md5::Md5() noexcept : state_{0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476}, buffer_{} {}

void Md5::Update(const void* data, std::size_t length) noexcept {
  // Returning here keeps data untouched, so a null pointer is fine with a length of zero.
  if (length == 0)
    return;
  const auto* input = static_cast<const std::uint8_t*>(data);
  // Taken before count_ grows, because it is the fill level of buffer_ left by earlier calls.
  const std::size_t used = static_cast<std::size_t>(count_ % kBlockSize);
  count_ += length;
  if (used != 0) {
    // With 60 bytes buffered and 100 new ones, take is 4: the buffer is completed and processed,
    // one block of 64 then goes straight from the input, and the last 32 bytes are buffered.
    const std::size_t take = std::min(length, kBlockSize - used);
    std::memcpy(buffer_ + used, input, take);
    input += take;
    length -= take;
    // The block is still incomplete, so its bytes wait in buffer_ for the next Update or for
    // Final.
    if (used + take < kBlockSize)
      return;
    ProcessBlocks(buffer_, 1);
  }
  // Whole blocks straight from the caller's memory; only the tail is buffered.
  const std::size_t blocks = length / kBlockSize;
  if (blocks != 0)
    ProcessBlocks(input, blocks);
  const std::size_t rest = length % kBlockSize;
  if (rest != 0)
    std::memcpy(buffer_, input + blocks * kBlockSize, rest);
}

void Md5::Final(std::uint8_t digest[kDigestSize]) noexcept {
  // MD5 records the message length in bits modulo 2^64, which the unsigned multiplication yields
  // by wrapping. It must be taken from count_ before the wipe below.
  const std::uint64_t bits = count_ * 8;
  std::size_t used = static_cast<std::size_t>(count_ % kBlockSize);
  // There is room for the marker byte, as at most 63 bytes are ever pending.
  buffer_[used++] = 0x80;
  // The length needs the last 8 bytes of a block. After 55 pending bytes used is 56 and the length
  // still fits; after 56 it is 57, so this block is filled with zeros and processed, and the
  // length goes into another one.
  if (used > kBlockSize - 8) {
    std::memset(buffer_ + used, 0, kBlockSize - used);
    ProcessBlocks(buffer_, 1);
    used = 0;
  }
  std::memset(buffer_ + used, 0, kBlockSize - 8 - used);
  // The low half goes first, which makes the length one little-endian 64-bit number.
  Store32(buffer_ + kBlockSize - 8, static_cast<std::uint32_t>(bits));
  Store32(buffer_ + kBlockSize - 4, static_cast<std::uint32_t>(bits >> 32));
  ProcessBlocks(buffer_, 1);
  for (std::size_t i = 0; i < 4; ++i)
    Store32(digest + 4 * i, state_[i]);
  // Must follow the digest output, since it clears state_ along with the buffered message bytes
  // and the count.
  SecureZero(this, sizeof(*this));
}

// Runs the compression over consecutive 64-byte blocks, each starting from the result of the one
// before. The chaining words live in locals during the loop and return to state_ once at the end,
// so state_ is not current while it runs.
void Md5::ProcessBlocks(const std::uint8_t* data, std::size_t blocks) noexcept {
  std::uint32_t a0 = state_[0], b0 = state_[1], c0 = state_[2], d0 = state_[3];
  for (; blocks != 0; --blocks, data += kBlockSize) {
    std::uint32_t a = a0, b = b0, c = c0, d = d0;
#define X(i) Load32(data + 4 * (i))
    // The first round takes the words in order. The variable names rotate from step to step
    // instead of the values being moved: each step updates one of a, d, c, b in turn, and the next
    // step reads it.
    MD5_STEP(F, a, b, c, d, X(0), 0xd76aa478, 7);
    MD5_STEP(F, d, a, b, c, X(1), 0xe8c7b756, 12);
    MD5_STEP(F, c, d, a, b, X(2), 0x242070db, 17);
    MD5_STEP(F, b, c, d, a, X(3), 0xc1bdceee, 22);
    MD5_STEP(F, a, b, c, d, X(4), 0xf57c0faf, 7);
    MD5_STEP(F, d, a, b, c, X(5), 0x4787c62a, 12);
    MD5_STEP(F, c, d, a, b, X(6), 0xa8304613, 17);
    MD5_STEP(F, b, c, d, a, X(7), 0xfd469501, 22);
    MD5_STEP(F, a, b, c, d, X(8), 0x698098d8, 7);
    MD5_STEP(F, d, a, b, c, X(9), 0x8b44f7af, 12);
    MD5_STEP(F, c, d, a, b, X(10), 0xffff5bb1, 17);
    MD5_STEP(F, b, c, d, a, X(11), 0x895cd7be, 22);
    MD5_STEP(F, a, b, c, d, X(12), 0x6b901122, 7);
    MD5_STEP(F, d, a, b, c, X(13), 0xfd987193, 12);
    MD5_STEP(F, c, d, a, b, X(14), 0xa679438e, 17);
    MD5_STEP(F, b, c, d, a, X(15), 0x49b40821, 22);

    // The second round starts at word 1 and advances by 5 modulo 16: 1, 6, 11, 0 and so on.
    MD5_STEP(G, a, b, c, d, X(1), 0xf61e2562, 5);
    MD5_STEP(G, d, a, b, c, X(6), 0xc040b340, 9);
    MD5_STEP(G, c, d, a, b, X(11), 0x265e5a51, 14);
    MD5_STEP(G, b, c, d, a, X(0), 0xe9b6c7aa, 20);
    MD5_STEP(G, a, b, c, d, X(5), 0xd62f105d, 5);
    MD5_STEP(G, d, a, b, c, X(10), 0x02441453, 9);
    MD5_STEP(G, c, d, a, b, X(15), 0xd8a1e681, 14);
    MD5_STEP(G, b, c, d, a, X(4), 0xe7d3fbc8, 20);
    MD5_STEP(G, a, b, c, d, X(9), 0x21e1cde6, 5);
    MD5_STEP(G, d, a, b, c, X(14), 0xc33707d6, 9);
    MD5_STEP(G, c, d, a, b, X(3), 0xf4d50d87, 14);
    MD5_STEP(G, b, c, d, a, X(8), 0x455a14ed, 20);
    MD5_STEP(G, a, b, c, d, X(13), 0xa9e3e905, 5);
    MD5_STEP(G, d, a, b, c, X(2), 0xfcefa3f8, 9);
    MD5_STEP(G, c, d, a, b, X(7), 0x676f02d9, 14);
    MD5_STEP(G, b, c, d, a, X(12), 0x8d2a4c8a, 20);

    // The third round starts at word 5 and advances by 3 modulo 16: 5, 8, 11, 14, 1.
    MD5_STEP(H, a, b, c, d, X(5), 0xfffa3942, 4);
    MD5_STEP(H, d, a, b, c, X(8), 0x8771f681, 11);
    MD5_STEP(H, c, d, a, b, X(11), 0x6d9d6122, 16);
    MD5_STEP(H, b, c, d, a, X(14), 0xfde5380c, 23);
    MD5_STEP(H, a, b, c, d, X(1), 0xa4beea44, 4);
    MD5_STEP(H, d, a, b, c, X(4), 0x4bdecfa9, 11);
    MD5_STEP(H, c, d, a, b, X(7), 0xf6bb4b60, 16);
    MD5_STEP(H, b, c, d, a, X(10), 0xbebfbc70, 23);
    MD5_STEP(H, a, b, c, d, X(13), 0x289b7ec6, 4);
    MD5_STEP(H, d, a, b, c, X(0), 0xeaa127fa, 11);
    MD5_STEP(H, c, d, a, b, X(3), 0xd4ef3085, 16);
    MD5_STEP(H, b, c, d, a, X(6), 0x04881d05, 23);
    MD5_STEP(H, a, b, c, d, X(9), 0xd9d4d039, 4);
    MD5_STEP(H, d, a, b, c, X(12), 0xe6db99e5, 11);
    MD5_STEP(H, c, d, a, b, X(15), 0x1fa27cf8, 16);
    MD5_STEP(H, b, c, d, a, X(2), 0xc4ac5665, 23);

    // The fourth round starts at word 0 and advances by 7 modulo 16: 0, 7, 14, 5.
    MD5_STEP(I, a, b, c, d, X(0), 0xf4292244, 6);
    MD5_STEP(I, d, a, b, c, X(7), 0x432aff97, 10);
    MD5_STEP(I, c, d, a, b, X(14), 0xab9423a7, 15);
    MD5_STEP(I, b, c, d, a, X(5), 0xfc93a039, 21);
    MD5_STEP(I, a, b, c, d, X(12), 0x655b59c3, 6);
    MD5_STEP(I, d, a, b, c, X(3), 0x8f0ccc92, 10);
    MD5_STEP(I, c, d, a, b, X(10), 0xffeff47d, 15);
    MD5_STEP(I, b, c, d, a, X(1), 0x85845dd1, 21);
    MD5_STEP(I, a, b, c, d, X(8), 0x6fa87e4f, 6);
    MD5_STEP(I, d, a, b, c, X(15), 0xfe2ce6e0, 10);
    MD5_STEP(I, c, d, a, b, X(6), 0xa3014314, 15);
    MD5_STEP(I, b, c, d, a, X(13), 0x4e0811a1, 21);
    MD5_STEP(I, a, b, c, d, X(4), 0xf7537e82, 6);
    MD5_STEP(I, d, a, b, c, X(11), 0xbd3af235, 10);
    MD5_STEP(I, c, d, a, b, X(2), 0x2ad7d2bb, 15);
    MD5_STEP(I, b, c, d, a, X(9), 0xeb86d391, 21);
#undef X
    // Adding the values from before the block keeps the compression from being undone by running
    // the steps backwards.
    a0 += a;
    b0 += b;
    c0 += c;
    d0 += d;
  }
  state_[0] = a0;
  state_[1] = b0;
  state_[2] = c0;
  state_[3] = d0;
}

#undef MD5_STEP

}  // namespace Common
