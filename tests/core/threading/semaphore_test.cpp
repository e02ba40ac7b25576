/*
 * Checks that a semaphore lets through exactly as many waits as it was given counts, and that
 * failed calls throw an error with its own code and the Windows error as its cause. To show that a
 * wait blocks, the waiting thread publishes its id and the test watches that thread until the
 * system reports it asleep.
 */
#include "core/threading/semaphore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/error/error.h"
#include "platform/threading/semaphore.h"
#include "support/thread_state.h"

namespace {

// The Win32 code attached to an error as its cause (stored as an HRESULT).
std::uint64_t AttachedCode(const Common::Error& error) {
  const Common::Error cause = error.GetCause();
  // No cause gives 0, which cannot match an expected code, as those have the 0x80070000 bits set.
  if (!cause.GetNode()) return 0;
  return cause.GetNode()->type->GetNumberParam(cause.GetNode(), "code");
}

// Each wait takes one count: waits for the counts given return, the next
// one blocks until another thread signals.
TEST(Semaphore, WaitsTakeExactlyTheCountsGiven) {
  struct Case {
    std::int32_t initial;
    std::uint32_t signalled;
  };
  for (const Case& c : {Case{0, 0}, Case{1, 0}, Case{0, 3}, Case{2, 5}}) {
    SCOPED_TRACE(testing::Message() << "initial " << c.initial << " signalled " << c.signalled);
    Semaphore semaphore(c.initial);
    semaphore.Signal(c.signalled);
    // Uses up all counts on this thread: for initial 2 and signalled 5 these are seven waits, and
    // one count too few would hang here.
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(c.initial) + c.signalled; ++i) semaphore.Wait();
    std::atomic<pid_t> waiterThread{0};
    std::atomic<bool> woke{false};
    std::thread waiter([&] {
      // Published just before the wait, so the test knows which thread to watch.
      waiterThread = TestSupport::CurrentThreadId();
      semaphore.Wait();
      woke = true;
    });
    while (waiterThread == 0) std::this_thread::yield();
    EXPECT_TRUE(TestSupport::WaitUntilThreadSleeps(waiterThread));
    EXPECT_FALSE(woke.load());
    // One count is enough to release the single waiter.
    semaphore.Signal();
    waiter.join();
    EXPECT_TRUE(woke.load());
  }
}

TEST(Semaphore, SignalOfZeroDoesNothing) {
  // The system refuses a release of 0: reaching it would throw.
  Semaphore semaphore(0);
  EXPECT_NO_THROW(semaphore.Signal(0));
}

TEST(Semaphore, FailuresCarryTheirCodeAndTheWindowsError) {
  struct Case {
    const char* Name;
    void (*Act)();
    std::uint32_t Code;
    std::uint64_t Windows;
  };
  // The expected Windows value is the Win32 code put into the low half of 0x80070000;
  // ERROR_INVALID_PARAMETER is 87, which gives 0x80070057.
  const Case cases[] = {
      {"release past the maximum",
       [] {
         // Starts at the largest 32-bit signed count, so one more signal goes past it.
         Semaphore semaphore(0x7fffffff);
         semaphore.Signal();
       },
       21, 0x80070000 | Platform::Win32::ERROR_TOO_MANY_POSTS},
      {"negative initial count", [] { Semaphore semaphore(-1); }, 20,
       0x80070000 | Platform::Win32::ERROR_INVALID_PARAMETER},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    try {
      c.Act();
      ADD_FAILURE() << "no error";
    } catch (const Common::Error& error) {
      EXPECT_EQ(error.GetCode(), c.Code);
      EXPECT_EQ(AttachedCode(error), c.Windows);
    }
  }
}

}  // namespace
