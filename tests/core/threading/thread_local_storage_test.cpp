/*
 * Checks thread-local slots and the cleanup callback that runs when a thread ends. There is room
 * for one registered callback: a second registration is reported and takes the place of the first,
 * while freeing the registered slot makes room without a report. Cleanup is observed by setting
 * two slots on a thread, joining it and reading the counters.
 */
#include "core/threading/thread_local_storage.h"

#include <gtest/gtest.h>

#include <atomic>

#include "core/threading/thread.h"
#include "core/thread_test_support.h"

namespace {

using ThreadTests::AssertionCapture;

// Atomic because the callbacks run on the ending thread while the test reads the counts on its
// own.
std::atomic<int> gFirstCleaned{0};
std::atomic<int> gSecondCleaned{0};
void CleanFirst(void*) { ++gFirstCleaned; }
void CleanSecond(void*) { ++gSecondCleaned; }

struct SetValues {
  std::uint32_t Keys[2];
  static std::uint32_t Run(void* raw) {
    // Static, so the stored pointer is non-null and still valid after this function has returned.
    static int value;
    for (auto key : static_cast<SetValues*>(raw)->Keys) Common::Tls::Set(key, &value);
    return 0;
  }
};

// Sets both slots on a new thread and lets it end.
void SetOnAThreadThatEnds(std::uint32_t first, std::uint32_t second) {
  SetValues values{{first, second}};
  Common::Thread thread(SetValues::Run, &values);
  // The join keeps values alive for the thread and lets its cleanup finish before the counters are
  // read.
  thread.Join();
}

TEST(Tls, OnlyTheLastRegisteredSlotIsCleanedAtThreadEnd) {
  AssertionCapture capture;
  gFirstCleaned = gSecondCleaned = 0;
  const auto first = Common::Tls::Alloc(CleanFirst);
  const auto second = Common::Tls::Alloc(CleanSecond);  // replaces the registration
  EXPECT_EQ(capture.Count("_Callback == 0"), 1);
  SetOnAThreadThatEnds(first, second);
  EXPECT_EQ(gFirstCleaned.load(), 0);
  EXPECT_EQ(gSecondCleaned.load(), 1);
  EXPECT_TRUE(Common::Tls::Free(first));
  EXPECT_TRUE(Common::Tls::Free(second));
}

TEST(Tls, FreeOfTheRegisteredSlotLeavesNoCleanup) {
  AssertionCapture capture;
  gFirstCleaned = gSecondCleaned = 0;
  const auto first = Common::Tls::Alloc(CleanFirst);
  EXPECT_TRUE(Common::Tls::Free(first));
  const auto second = Common::Tls::Alloc(CleanSecond);
  EXPECT_EQ(capture.Total(), 0);  // nothing was registered any more
  // A slot without a callback; setting it must not disturb the cleanup of second.
  const auto plain = Common::Tls::Alloc();
  SetOnAThreadThatEnds(plain, second);
  EXPECT_EQ(gFirstCleaned.load(), 0);
  EXPECT_EQ(gSecondCleaned.load(), 1);
  Common::Tls::Free(second);
  Common::Tls::Free(plain);
}

TEST(Tls, InvalidIndexesAreReported) {
  AssertionCapture capture;
  EXPECT_EQ(Common::Tls::Get(Common::Tls::OUT_OF_INDEXES), nullptr);
  EXPECT_FALSE(Common::Tls::Free(Common::Tls::OUT_OF_INDEXES));
  // One report comes from the read and one from the free above.
  EXPECT_EQ(capture.Count("key != Common::Tls::OUT_OF_INDEXES"), 2);
  const auto key = Common::Tls::Alloc();
  int value = 0;
  EXPECT_TRUE(Common::Tls::Set(key, &value));
  EXPECT_EQ(Common::Tls::Get(key), &value);
  Common::Tls::Free(key);
}

}  // namespace
