/*
 * Checks that a last-error value set on one thread stays there: a new thread reads 0.
 */
#include "platform/system/last_error.h"

#include <gtest/gtest.h>

#include <thread>

TEST(LastError, IsPerThread) {
  Platform::SetLastError(5);
  std::uint32_t seen = 99;
  std::thread([&] { seen = Platform::GetLastError(); }).join();
  EXPECT_EQ(seen, 0u);
  EXPECT_EQ(Platform::GetLastError(), 5u);
}
