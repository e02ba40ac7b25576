/*
 * Checks that the generator fills a buffer with changing bytes, and that a failure returns false
 * and raises exactly one assertion report, counted by a hook installed for that test.
 */
#include "core/system/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/error/assertion.h"
#include "core/error/assertion_config.h"

namespace {

int reported = 0;

void CountReports(int, std::uint32_t, std::uint32_t, const char*) noexcept {
  ++reported;
}

}  // namespace

TEST(Random, FillsTheBuffer) {
  std::vector<unsigned char> first(64, 0), second(64, 0);
  ASSERT_TRUE(Common::GenerateRandomBytes(first.data(), first.size()));
  ASSERT_TRUE(Common::GenerateRandomBytes(second.data(), second.size()));
  EXPECT_NE(first, second);
  // Looks at the tail, so a fill that stops early is caught; 16 random bytes are all zero with a
  // chance of 2^-128.
  EXPECT_FALSE(std::all_of(first.end() - 16, first.end(), [](unsigned char b) { return b == 0; }));
}

TEST(Random, AFailureIsReportedAndNothingIsMadeUp) {
  const Common::SafeAssertConfig saved = Common::ReadSafeAssertConfig();
  Common::SetSafeAssertConfigForTesting({Common::SAFE_ASSERT_EVENT, nullptr});
  const Common::AssertionEventHook previous = Common::SetAssertionEventHook(&CountReports);
  reported = 0;
  // The kernel refuses a null buffer: the generator fails.
  const bool result = Common::GenerateRandomBytes(nullptr, 16);
  // Hook and settings are process-wide, so they go back before the results are checked.
  Common::SetAssertionEventHook(previous);
  Common::SetSafeAssertConfigForTesting(saved);
  EXPECT_FALSE(result);
  EXPECT_EQ(1, reported);
}
