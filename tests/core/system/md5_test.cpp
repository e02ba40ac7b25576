/*
 * Checks the streaming MD5 class against known digests and against the md5sum tool. The helpers
 * pass a message through Update in pieces of chosen sizes, call Final once and compare lower-case
 * hexadecimal text, so one digest must come out however the message is split. The last test sends
 * one generated stream both ways and reads the tool's answer from a file.
 */
#include "core/system/md5.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/strings/hex.h"
#include "support/temp_folder.h"

namespace {

std::string Hex(const std::uint8_t* digest) {
  std::string text;
  for (std::size_t i = 0; i < Common::Md5::kDigestSize; ++i) {
    char pair[8];
    // The return value of FormatHexByteA bounds what is appended, so pair needs no terminator.
    text.append(pair, Common::FormatHexByteA(pair, digest[i], 0));
  }
  for (char& c : text)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Feeds the data in pieces whose sizes cycle through `pieces`.
std::string DigestInPieces(const std::uint8_t* data, std::size_t size,
                           const std::vector<std::size_t>& pieces) {
  Common::Md5 md5;
  // An empty message skips the loop, so Final runs with no Update before it. The list of pieces
  // must hold at least one nonzero size, or offset would never advance.
  for (std::size_t offset = 0, i = 0; offset < size; ++i) {
    // The last piece is cut to what remains: 26 bytes in pieces of 7, 64, 1 go in as 7 and then
    // 19.
    const std::size_t piece = std::min(pieces[i % pieces.size()], size - offset);
    md5.Update(data + offset, piece);
    offset += piece;
  }
  std::uint8_t digest[Common::Md5::kDigestSize];
  md5.Final(digest);
  return Hex(digest);
}

std::string Digest(const std::string& text, const std::vector<std::size_t>& pieces) {
  return DigestInPieces(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), pieces);
}

}  // namespace

TEST(Md5, RfcTestSuiteInAnyPieces) {
  struct Case {
    const char* input;
    const char* digest;
  };
  const Case suite[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  // MD5 works on 64-byte blocks, so 63, 64 and 65 end just before, on and just after a block edge;
  // 1 << 20 hands over each message whole.
  const std::vector<std::vector<std::size_t>> splits = {{1 << 20}, {1}, {3}, {63}, {64}, {65}, {7, 64, 1}};
  for (const Case& c : suite)
    for (const auto& pieces : splits)
      EXPECT_EQ(c.digest, Digest(c.input, pieces)) << '"' << c.input << "\" in pieces of " << pieces[0];
}

TEST(Md5, PaddingBoundaries) {
  // 55 bytes fit the length in the last block; 56 to 63 need one more block.
  struct Case {
    std::size_t length;
    const char* digest;
  };
  const Case cases[] = {
      {55, "ef1772b6dff9a122358552954ad0df65"},
      {56, "3b0c8ac703f828b04c6c197006d17218"},
      {63, "b06521f39153d618550606be297466d5"},
      {64, "014842d480b571495a4a0363793f7367"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.digest, Digest(std::string(c.length, 'a'), {c.length})) << c.length;
}

TEST(Md5, LargeStreamInOddPiecesMatchesMd5sum) {
  // 64 MiB of pseudo-random bytes go both to md5sum and, in pieces of odd sizes, to Md5.
  const TestSupport::TempFolder folder("orva-md5");
  const std::string result = folder.Path("md5sum.txt");
  std::FILE* tool = popen(("md5sum > '" + result + "'").c_str(), "w");
  ASSERT_NE(nullptr, tool);
  const std::vector<std::size_t> pieces = {1, 7, 63, 64, 65, 4099, (1u << 20) + 3};
  // The last size is the largest, so this one buffer holds every piece; a larger size placed
  // earlier in the list would overrun it.
  std::vector<std::uint8_t> piece(pieces.back());
  // The fixed seed repeats the same stream on each run. It must not be zero, because shifts and
  // XORs would keep it zero.
  std::uint64_t state = 0x9E3779B97F4A7C15ull;
  Common::Md5 md5;
  for (std::size_t total = 0, i = 0; total < (64u << 20); ++i) {
    const std::size_t size = std::min(pieces[i % pieces.size()], (64u << 20) - total);
    for (std::size_t k = 0; k < size; ++k) {
      state ^= state << 13;
      state ^= state >> 7;
      state ^= state << 17;
      piece[k] = static_cast<std::uint8_t>(state >> 24);
    }
    md5.Update(piece.data(), size);
    ASSERT_EQ(size, std::fwrite(piece.data(), 1, size, tool));
    total += size;
  }
  // Closing the pipe tells md5sum that the input has ended, and pclose then waits for it to exit;
  // before that the file may still be empty.
  ASSERT_EQ(0, pclose(tool));
  std::uint8_t digest[Common::Md5::kDigestSize];
  md5.Final(digest);

  char expected[64] = {};
  std::FILE* file = std::fopen(result.c_str(), "r");
  ASSERT_NE(nullptr, file);
  ASSERT_NE(nullptr, std::fgets(expected, sizeof(expected), file));
  std::fclose(file);
  EXPECT_EQ(std::string(expected, 32), Hex(digest));
}
