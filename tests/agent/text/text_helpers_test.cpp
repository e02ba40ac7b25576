/*
 * Checks how URL parts are joined and escaped and how text is copied to a C string, including
 * empty and NUL-holding input.
 */
#include "agent/text/text_helpers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Tlv {
namespace {

TEST(TextHelpers, JoinUrlPutsExactlyOneSlashAtTheSeam) {
  // Each row is base, path and result; no slash is added when either side is empty.
  const std::vector<std::vector<std::string>> cases = {
      {"http://h:1/", "/api", "http://h:1/api"}, {"http://h:1", "api", "http://h:1/api"},
      {"http://h:1/", "api", "http://h:1/api"},  {"http://h:1", "/api", "http://h:1/api"},
      {"", "api", "api"},                        {"http://h:1/", "", "http://h:1/"},
  };
  for (const auto& c : cases) EXPECT_EQ(JoinUrl(c[0], c[1]), c[2]) << c[0] << " + " << c[1];
}

TEST(TextHelpers, EscapeEncodesSeparatorsAndKeepsLettersAndDigits) {
  EXPECT_EQ(EscapeUrlComponent("a b&c=9"), "a%20b%26c%3D9");
  EXPECT_EQ(EscapeUrlComponent("Az09-._~"), "Az09-._~");
  // The length 8 keeps the NUL inside the string, so the cut is made by the function.
  EXPECT_EQ(EscapeUrlComponent(std::string("cut\0here", 8)), "cut");
}

TEST(TextHelpers, DuplicateTextCopiesUpToTheFirstNul) {
  // Ownership passes to the caller, who frees with delete[].
  const std::unique_ptr<char[]> copy(DuplicateText(std::string("ab\0cd", 5)));
  EXPECT_STREQ(copy.get(), "ab");
  const std::unique_ptr<char[]> empty(DuplicateText(""));
  EXPECT_STREQ(empty.get(), "");
}

}  // namespace
}  // namespace Tlv
