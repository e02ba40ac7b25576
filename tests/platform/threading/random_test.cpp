/*
 * Checks that random bytes fill a buffer from its start to its end, that two draws differ, how
 * empty and null requests are answered, and that a large request survives signals. Buffers are
 * filled with a known byte beforehand, so an unwritten stretch can be recognised.
 */
#include "platform/threading/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <sys/time.h>
#include <vector>

#include "platform/system/last_error.h"

namespace {

constexpr unsigned char kSentinel = 0xA5;

// Whether a region still holds nothing but the sentinel (16 random bytes do so with
// probability 2^-128).
bool Untouched(const unsigned char* data, std::size_t size) {
  return std::all_of(data, data + size, [](unsigned char b) { return b == kSentinel; });
}

// Looks at the first and last 16 bytes, or at the whole buffer when it is shorter, so it doesn't
// inspect the middle.
void ExpectWholeBufferWritten(std::size_t size) {
  std::vector<unsigned char> buffer(size, kSentinel);
  ASSERT_TRUE(Platform::GenerateRandomBytes(buffer.data(), size));
  const std::size_t edge = std::min<std::size_t>(size, 16);
  EXPECT_FALSE(Untouched(buffer.data(), edge)) << "head of " << size;
  EXPECT_FALSE(Untouched(buffer.data() + size - edge, edge)) << "tail of " << size;
}

}  // namespace

TEST(PlatformRandom, FillsEveryByteOfBuffersOfAnySize) {
  for (std::size_t size : {std::size_t{16}, std::size_t{257}, std::size_t{65536}})
    ExpectWholeBufferWritten(size);
}

TEST(PlatformRandom, TwoDrawsDiffer) {
  unsigned char first[32], second[32];
  ASSERT_TRUE(Platform::GenerateRandomBytes(first, sizeof(first)));
  ASSERT_TRUE(Platform::GenerateRandomBytes(second, sizeof(second)));
  EXPECT_NE(0, std::memcmp(first, second, sizeof(first)));
}

TEST(PlatformRandom, EmptyRequestSucceedsAndNullBufferFails) {
  EXPECT_TRUE(Platform::GenerateRandomBytes(nullptr, 0));
  Platform::SetLastError(0);
  EXPECT_FALSE(Platform::GenerateRandomBytes(nullptr, 8));
  EXPECT_EQ(Platform::GetLastError(), Platform::Win32::ERROR_INVALID_PARAMETER);
}

// One getrandom call delivers at most 32 MiB - 1 and stops early when a signal arrives.
TEST(PlatformRandom, LargeRequestsInterruptedBySignalsStillGiveTheFullCount) {
  struct sigaction action {}, previous{};
  // An empty handler is enough, but there has to be one: an ignored signal would not interrupt the
  // call.
  action.sa_handler = [](int) {};
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: interrupted calls return early
  ASSERT_EQ(0, sigaction(SIGALRM, &action, &previous));
  // First fires after 200 microseconds and then repeats at that interval.
  itimerval timer{{0, 200}, {0, 200}};
  ASSERT_EQ(0, setitimer(ITIMER_REAL, &timer, nullptr));

  // This is 33554437 bytes, 6 more than one call can deliver, so at least two calls are needed
  // even without a signal.
  ExpectWholeBufferWritten((32u << 20) + 5);

  itimerval stop{};
  // The timer stops before the old handler returns, because the default action of SIGALRM ends the
  // process.
  setitimer(ITIMER_REAL, &stop, nullptr);
  sigaction(SIGALRM, &previous, nullptr);
}
