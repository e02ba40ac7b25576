/*
 * Checks events, semaphores, waits on one or several objects, and the rules for handles.
 * Single-threaded tests poll with a timeout of 0, which shows an object's state at once but also
 * consumes an auto-reset signal or a semaphore count. Threaded tests order their steps through
 * atomics, a second semaphore or a check that the waiter sleeps. Failures are read from the
 * calling thread's last error, which is therefore cleared before the call under test.
 */
#include "platform/threading/event.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/system/last_error.h"
#include "platform/threading/clock.h"
#include "platform/threading/semaphore.h"
#include "support/thread_state.h"

namespace {

using namespace Platform;
using namespace Platform::Win32;

// Closes the handles a test made, whatever the test's outcome.
struct Handles {
  // Owns the handles until the destructor runs. Tests declare this object before their threads and
  // join those first, so no handle is closed under a running wait.
  std::vector<HANDLE> Items;
  HANDLE Add(HANDLE handle) {
    Items.push_back(handle);
    return handle;
  }
  ~Handles() {
    for (auto handle : Items) CloseHandle(handle);
  }
};

// Polls twice to tell the two kinds apart: an auto-reset event answers the second poll with a
// timeout, a manual-reset one stays signalled. The set and reset at the end must leave both kinds
// unsignalled.
TEST(Event, SignalStatesAfterWaits) {
  struct Case {
    bool ManualReset;
    bool InitialState;
    std::uint32_t FirstWait;
    std::uint32_t SecondWait;
  };
  const Case cases[] = {
      {false, false, WAIT_TIMEOUT, WAIT_TIMEOUT},
      {false, true, WAIT_OBJECT_0, WAIT_TIMEOUT},  // the wait consumes the signal
      {true, false, WAIT_TIMEOUT, WAIT_TIMEOUT},
      {true, true, WAIT_OBJECT_0, WAIT_OBJECT_0},  // stays set
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "manual " << c.ManualReset << " initial " << c.InitialState);
    Handles handles;
    HANDLE event = handles.Add(CreateEvent(c.ManualReset, c.InitialState));
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(WaitForSingleObject(event, 0), c.FirstWait);
    EXPECT_EQ(WaitForSingleObject(event, 0), c.SecondWait);
    EXPECT_TRUE(SetEvent(event));
    EXPECT_TRUE(ResetEvent(event));
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
  }
}

// A timed wait without a signal lasts its whole time (never less) before it
// answers WAIT_TIMEOUT.
TEST(Event, TimedWaitRunsOutAfterItsTime) {
  Handles handles;
  HANDLE event = handles.Add(CreateEvent(true, false));
  for (std::uint32_t timeout : {1u, 20u, 60u}) {
    // Read before the wait begins, so the measured span covers the whole wait and can't come out
    // short because of the measuring itself.
    const std::uint64_t start = GetTickCount64();
    EXPECT_EQ(WaitForSingleObject(event, timeout), WAIT_TIMEOUT);
    EXPECT_GE(GetTickCount64() - start, timeout);
  }
}

// A timed wait blocks and a signal during it ends it with the signal.
TEST(Event, SignalDuringATimedWaitEndsIt) {
  Handles handles;
  HANDLE event = handles.Add(CreateEvent(false, false));
  std::atomic<pid_t> waiterThread{0};
  // 0xFFFF stands for no answer yet, so the check before SetEvent can tell that the wait has not
  // returned.
  std::atomic<std::uint32_t> result{0xFFFF};
  std::thread waiter([&] {
    waiterThread = TestSupport::CurrentThreadId();
    result = WaitForSingleObject(event, 60000);
  });
  while (waiterThread == 0) std::this_thread::yield();
  // Without this the signal could arrive before the wait starts; the event would keep it, and the
  // wait would return at once without having blocked.
  EXPECT_TRUE(TestSupport::WaitUntilThreadSleeps(waiterThread));
  EXPECT_EQ(result.load(), 0xFFFFu);
  EXPECT_TRUE(SetEvent(event));
  waiter.join();
  EXPECT_EQ(result.load(), WAIT_OBJECT_0);
}

TEST(Event, SetFromAnotherThreadWakesAnInfiniteWait) {
  Handles handles;
  HANDLE event = handles.Add(CreateEvent(false, false));
  // The setter may run before or after the wait begins. Both orders pass, because an auto-reset
  // event keeps its signal until a wait takes it.
  std::thread setter([&] { SetEvent(event); });
  EXPECT_EQ(WaitForSingleObject(event, INFINITE), WAIT_OBJECT_0);
  setter.join();
}

// Each waiter counts itself and then releases the semaphore, so once the test has taken one count
// from it, the matching increment of woken is already visible.
TEST(Event, AutoResetSignalReleasesExactlyOneWaiter) {
  Handles handles;
  HANDLE event = handles.Add(CreateEvent(false, false));
  HANDLE done = handles.Add(CreateSemaphore(0, 2));
  std::atomic<int> woken{0};
  auto waiter = [&] {
    if (WaitForSingleObject(event, INFINITE) == WAIT_OBJECT_0) ++woken;
    ReleaseSemaphore(done, 1, nullptr);
  };
  std::thread first(waiter), second(waiter);
  // It doesn't matter if neither thread waits yet: the signal is kept, and one of them takes it.
  SetEvent(event);
  EXPECT_EQ(WaitForSingleObject(done, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(done, 50), WAIT_TIMEOUT);  // the other one still waits
  EXPECT_EQ(woken.load(), 1);
  // The first signal has been consumed by now, as its waiter has reported back. Two sets in a row
  // without that check could merge into one signal and leave a thread waiting for good.
  SetEvent(event);
  first.join();
  second.join();
  EXPECT_EQ(woken.load(), 2);
}

// The events are manual-reset, so a successful wait leaves them set, and the answer changes only
// through ResetEvent. With 1 and 2 set the answer is index 1, then index 2, then a timeout.
TEST(WaitForMultipleObjects, AnyAnswersTheLowestSignalledIndex) {
  Handles handles;
  HANDLE events[3] = {handles.Add(CreateEvent(true, false)), handles.Add(CreateEvent(true, true)),
                      handles.Add(CreateEvent(true, true))};
  EXPECT_EQ(WaitForMultipleObjects(3, events, false, 0), WAIT_OBJECT_0 + 1);
  ResetEvent(events[1]);
  EXPECT_EQ(WaitForMultipleObjects(3, events, false, 0), WAIT_OBJECT_0 + 2);
  ResetEvent(events[2]);
  EXPECT_EQ(WaitForMultipleObjects(3, events, false, 10), WAIT_TIMEOUT);
}

TEST(WaitForMultipleObjects, AllConsumesEveryObjectTogetherOrNone) {
  Handles handles;
  // The event starts signalled and the semaphore empty, so a wait for both can't be met at first.
  HANDLE objects[2] = {handles.Add(CreateEvent(false, true)), handles.Add(CreateSemaphore(0, 5))};
  EXPECT_EQ(WaitForMultipleObjects(2, objects, true, 0), WAIT_TIMEOUT);
  // Not all were signalled: the auto-reset event kept its signal.
  EXPECT_EQ(WaitForSingleObject(objects[0], 0), WAIT_OBJECT_0);

  // The two objects become signalled one after the other, so the waiting side may see the event
  // alone at first and must go on waiting without taking it.
  std::thread releaser([&] {
    SetEvent(objects[0]);
    ReleaseSemaphore(objects[1], 1, nullptr);
  });
  EXPECT_EQ(WaitForMultipleObjects(2, objects, true, INFINITE), WAIT_OBJECT_0);
  releaser.join();
  // Both polls time out, which shows that the wait took the event's signal and the semaphore's
  // single count.
  EXPECT_EQ(WaitForSingleObject(objects[0], 0), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObject(objects[1], 0), WAIT_TIMEOUT);
}

TEST(WaitForMultipleObjects, RefusesBadArguments) {
  Handles handles;
  HANDLE event = handles.Add(CreateEvent(true, true));
  // Holds one handle more than a wait accepts. The repeats are not what gets it refused, since a
  // wait for any object may name the same one twice.
  std::vector<HANDLE> many(MAXIMUM_WAIT_OBJECTS + 1, event);
  HANDLE twice[2] = {event, event};
  struct Case {
    const char* Name;
    std::uint32_t Count;
    const HANDLE* Items;
    bool WaitAll;
    std::uint32_t Error;
  };
  const Case cases[] = {
      {"no handles", 0, many.data(), false, ERROR_INVALID_PARAMETER},
      {"too many", MAXIMUM_WAIT_OBJECTS + 1, many.data(), false, ERROR_INVALID_PARAMETER},
      {"null array", 1, nullptr, false, ERROR_INVALID_PARAMETER},
      {"one object twice, all", 2, twice, true, ERROR_INVALID_PARAMETER},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    SetLastError(0);
    EXPECT_EQ(WaitForMultipleObjects(c.Count, c.Items, c.WaitAll, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), c.Error);
  }
  EXPECT_EQ(WaitForMultipleObjects(2, twice, false, 0), WAIT_OBJECT_0);  // any: allowed
}

// The object outlives the closing of its first handle through the duplicate, so the refusals that
// follow concern the handle value and not a vanished object.
TEST(Handle, ClosedOrForeignHandlesAreRefused) {
  HANDLE event = CreateEvent(true, true);
  HANDLE copy = DuplicateHandle(event);
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(CloseHandle(event));
  // The object lives on through its second handle.
  EXPECT_EQ(WaitForSingleObject(copy, 0), WAIT_OBJECT_0);

  // Created after the close on purpose or not, it must not receive the closed handle's value: the
  // calls on the old value would then reach this semaphore and succeed.
  HANDLE semaphore = CreateSemaphore(1, 1);
  struct Case {
    const char* Name;
    bool (*Call)(HANDLE);
    HANDLE Handle;
  };
  // A live handle to the wrong kind of object is refused with the same error as a closed or null
  // one.
  const Case cases[] = {
      {"close closed", CloseHandle, event},
      {"set closed", SetEvent, event},
      {"reset closed", ResetEvent, event},
      {"set semaphore", SetEvent, semaphore},
      {"set null", SetEvent, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    SetLastError(0);
    EXPECT_FALSE(c.Call(c.Handle));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  }
  SetLastError(0);
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(DuplicateHandle(event), nullptr);
  EXPECT_TRUE(CloseHandle(copy));
  EXPECT_TRUE(CloseHandle(semaphore));
}

// The initial count must lie between 0 and the maximum, and the maximum must be at least 1: 3 of 3
// is accepted, 2 of 1 and 0 of 0 are not.
TEST(Semaphore, CreationChecksItsCounts) {
  struct Case {
    std::int32_t Initial;
    std::int32_t Maximum;
    bool Created;
  };
  const Case cases[] = {{0, 1, true}, {3, 3, true}, {0, 0x7fffffff, true},
                        {-1, 1, false}, {2, 1, false}, {0, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Initial << "/" << c.Maximum);
    SetLastError(0);
    HANDLE semaphore = CreateSemaphore(c.Initial, c.Maximum);
    EXPECT_EQ(semaphore != nullptr, c.Created);
    if (semaphore)
      CloseHandle(semaphore);
    else
      EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
}

// Starting from 1, a release of 2 reports the old count 1 and reaches the maximum of 3. One more
// would make 4 and is refused whole, so exactly three polls succeed afterwards.
TEST(Semaphore, ReleaseBeyondTheMaximumChangesNothing) {
  Handles handles;
  HANDLE semaphore = handles.Add(CreateSemaphore(1, 3));
  std::int32_t previous = -1;
  EXPECT_TRUE(ReleaseSemaphore(semaphore, 2, &previous));
  EXPECT_EQ(previous, 1);
  SetLastError(0);
  EXPECT_FALSE(ReleaseSemaphore(semaphore, 1, &previous));
  EXPECT_EQ(GetLastError(), ERROR_TOO_MANY_POSTS);
  EXPECT_FALSE(ReleaseSemaphore(semaphore, 0, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_TIMEOUT);
}

TEST(Semaphore, CountsAreNeitherLostNorDoubledUnderContention) {
  constexpr int kThreads = 4;
  constexpr int kRounds = 500;
  Handles handles;
  // The maximum equals the total of 4 times 500 releases, so the loop below can't exceed it even
  // if no consumer has run yet.
  HANDLE semaphore = handles.Add(CreateSemaphore(0, kThreads * kRounds));
  std::atomic<int> taken{0};
  std::vector<std::thread> consumers;
  for (int i = 0; i < kThreads; ++i)
    consumers.emplace_back([&] {
      // Each consumer makes a fixed number of endless waits, so a lost count would keep a join
      // from returning; a surplus one would show in the last poll.
      for (int round = 0; round < kRounds; ++round)
        if (WaitForSingleObject(semaphore, INFINITE) == WAIT_OBJECT_0) ++taken;
    });
  for (int i = 0; i < kThreads * kRounds; ++i) ReleaseSemaphore(semaphore, 1, nullptr);
  for (auto& consumer : consumers) consumer.join();
  EXPECT_EQ(taken.load(), kThreads * kRounds);
  EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_TIMEOUT);
}

}  // namespace
