/*
 * Checks that FormatHexByteA writes two upper-case hex digits, adds what the flags ask for and
 * returns the end of the text.
 */
#include "core/strings/hex.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(FormatHexByte, FlagsAddPrefixSuffixAndTerminator) {
  struct Case {
    std::uint8_t byte;
    unsigned flags;
    const char* text;
    bool terminated;
  };
  // With the suffix alone 0x5C becomes 05Ch, but no extra zero is added when the 0x prefix is
  // present.
  const Case cases[] = {
      {0x5C, 0x04, "5C", true},   {0x5C, 0x24, "0x5C", true}, {0x5C, 0x34, "0X5C", true},
      {0x5C, 0x44, "05Ch", true}, {0x5C, 0x54, "05CH", true}, {0x0F, 0x00, "0F", false},
      {0xAB, 0x64, "0xABh", true}, {0x00, 0x10, "00", false},
  };
  for (const Case& c : cases) {
    char buffer[8];
    // The filler reveals whether a terminator was written after the text.
    std::memset(buffer, '#', sizeof(buffer));
    char* end = Common::FormatHexByteA(buffer, c.byte, c.flags);
    const std::size_t length = std::strlen(c.text);
    EXPECT_EQ(buffer + length, end) << c.text;
    EXPECT_EQ(c.text, std::string(buffer, length));
    EXPECT_EQ(c.terminated ? '\0' : '#', buffer[length]) << c.text;
  }
}
