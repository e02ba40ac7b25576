/*
 * Checks one-shot timers that are served by a shared monitor thread, which itself runs on a thread
 * of the default pool. A synchronous callback runs on the monitor, an asynchronous one on another
 * pool thread, or on the monitor if no thread can be started. Destroying a timer waits for its
 * running callback, except from inside that callback. The monitor ends with the last timer, so
 * some tests keep one timer alive to hold it, and others wait until the pool is idle to start from
 * a known state.
 */
#include "core/threading/timeout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "core/error/error.h"
#include "core/threading/event.h"
#include "core/threading/thread_id.h"
#include "core/threading/thread_pool.h"
#include "core/threading/timeout_impl.h"
#include "core/threading/timeout_tick.h"
#include "core/error/trace.h"
#include "platform/threading/clock.h"
#include "platform/threading/thread.h"

namespace {

using Platform::Win32::INFINITE;

// What one callback did; it may wait at a gate first.
struct Shot {
  Common::Event Entered{true, false};
  // Open from the start; a test that wants to hold the callback closes it before creating the
  // timer.
  Common::Event Gate{true, true};
  Common::Event Fired{true, false};
  std::atomic<int> Calls{0};
  std::atomic<std::uint32_t> ThreadId{0};

  static std::uint32_t Callback(void* raw) {
    auto* shot = static_cast<Shot*>(raw);
    shot->Entered.Set();
    shot->Gate.Wait(INFINITE);
    shot->ThreadId = Common::GetCurrentThreadId();
    ++shot->Calls;
    // Set last, so a test that has waited for it sees the thread id and the count already stored.
    shot->Fired.Set();
    return 0;
  }
};

// The monitor's tear-down may finish on its own thread just after the last
// timer is gone (when it still held the timer it had fired), and so may a
// timer destroyed from its asynchronous callback: wait for the pool to settle.
void WaitUntilTheDefaultPoolIsIdle() {
  for (int i = 0; i < 5000 && Common::GetDefaultThreadPool().GetStats().ActiveThreads != 0; ++i) Platform::Sleep(1);
  // A fatal assertion in a helper leaves just the helper; the calling test is marked as failed but
  // goes on.
  ASSERT_EQ(Common::GetDefaultThreadPool().GetStats().ActiveThreads, 0u);
}

TEST(Timeout, ZeroMillisecondsFiresOnTheNextPassOnce) {
  for (bool asynchronous : {false, true}) {
    SCOPED_TRACE(asynchronous);
    Shot shot;
    // Declared after shot and so destroyed first, which keeps shot alive for as long as a callback
    // may use it.
    Common::Timeout timeout(Shot::Callback, &shot, 0, asynchronous);
    EXPECT_TRUE(shot.Fired.Wait(INFINITE));
    EXPECT_EQ(shot.Calls.load(), 1);
  }
}

TEST(Timeout, ATimerDestroyedBeforeItsDeadlineNeverFires) {
  Shot late, soon;
  { Common::Timeout timeout(Shot::Callback, &late, 60000, false); }
  Common::Timeout marker(Shot::Callback, &soon, 0, false);
  EXPECT_TRUE(soon.Fired.Wait(INFINITE));  // the monitor has made a pass since
  EXPECT_EQ(late.Calls.load(), 0);
}

TEST(Timeout, AsynchronousCallbacksRunOffTheMonitorThread) {
  Shot onMonitor, onPool;
  // Stays alive to the end of the test, so the monitor and its thread do not change between the
  // two timers.
  Common::Timeout keepMonitor(Shot::Callback, &onMonitor, 0, false);
  ASSERT_TRUE(onMonitor.Fired.Wait(INFINITE));
  Common::Timeout asynchronous(Shot::Callback, &onPool, 0, true);
  ASSERT_TRUE(onPool.Fired.Wait(INFINITE));
  EXPECT_NE(onPool.ThreadId.load(), onMonitor.ThreadId.load());
  EXPECT_NE(onPool.ThreadId.load(), Common::GetCurrentThreadId());
}

TEST(Timeout, DestroyingWhileTheAsynchronousCallbackRunsWaitsForIt) {
  Shot shot;
  // Closed before the timer exists, because the callback can start as soon as the timer is
  // created.
  shot.Gate.Reset();
  auto timeout = std::make_unique<Common::Timeout>(Shot::Callback, &shot, 0, true);
  // The callback has started and is held at the gate; a timer destroyed earlier might not fire at
  // all.
  ASSERT_TRUE(shot.Entered.Wait(INFINITE));
  Common::Event destroyed(true, false);
  // Destroys on a thread of its own, as the destructor has to block until this test opens the
  // gate.
  std::thread destroyer([&] {
    timeout.reset();
    destroyed.Set();
  });
  EXPECT_FALSE(destroyed.Wait(50));
  shot.Gate.Set();
  EXPECT_TRUE(destroyed.Wait(INFINITE));
  destroyer.join();
  EXPECT_EQ(shot.Calls.load(), 1);
}

struct SelfDestroying {
  Common::Event Stored{true, false};
  Common::Event Done{true, false};
  Common::Timeout* Timer = nullptr;

  static std::uint32_t Callback(void* raw) {
    auto* self = static_cast<SelfDestroying*>(raw);
    // The callback may start before the new expression's result is stored in Timer, so it waits
    // until the test says so.
    self->Stored.Wait(INFINITE);
    delete self->Timer;  // must not wait for this very callback
    self->Done.Set();
    return 0;
  }
};

TEST(Timeout, DestroyingFromInsideItsOwnCallbackReturnsAtOnce) {
  for (bool asynchronous : {false, true}) {
    SCOPED_TRACE(asynchronous);
    SelfDestroying state;
    state.Timer = new Common::Timeout(SelfDestroying::Callback, &state, 0, asynchronous);
    state.Stored.Set();
    EXPECT_TRUE(state.Done.Wait(INFINITE));
  }
}

// Freezes the tick where the real clock stands, so deadlines can be equal.
class FrozenClock : public Platform::Clock {
 public:
  // Starts from the real tick, so time does not jump for a monitor that is already running.
  FrozenClock() : Now(Platform::GetTickCount64()) { Platform::SetClockForTesting(this); }
  ~FrozenClock() override { Platform::SetClockForTesting(nullptr); }
  // May be called from the monitor's thread while the test advances the time, hence the atomic
  // value.
  std::uint64_t TickMs() override { return Now.load(); }
  std::int64_t SystemTimeNs() override { return 0; }
  void Advance(std::uint64_t ms) { Now += ms; }

 private:
  std::atomic<std::uint64_t> Now;
};

TEST(Timeout, TimersWithTheSameDeadlineFireInAddressOrder) {
  std::mutex lock;
  std::vector<int> fired;
  Common::Event allFired(true, false);
  struct Context {
    int Index;
    std::mutex* Lock;
    std::vector<int>* Fired;
    Common::Event* All;
  };
  auto callback = [](void* raw) -> std::uint32_t {
    auto* c = static_cast<Context*>(raw);
    std::lock_guard guard(*c->Lock);
    c->Fired->push_back(c->Index);
    // Signals at the third entry, so the test reads the list when it is complete.
    if (c->Fired->size() == 3) c->All->Set();
    return 0;
  };
  // Filled completely before the timers take pointers to the entries, since a later push_back
  // could move them.
  std::vector<Context> contexts;
  for (int i = 0; i < 3; ++i) contexts.push_back({i, &lock, &fired, &allFired});
  // Keeps the timers alive after they fired, so that their addresses can still be compared.
  std::vector<std::shared_ptr<Common::TimeoutImpl>> timers;
  {
    FrozenClock clock;
    for (auto& context : contexts) {
      timers.push_back(std::make_shared<Common::TimeoutImpl>(callback, &context, false));
      // The tick stands still, so all three get the same deadline, 30 ms after the frozen time.
      timers.back()->Start(30);
    }
    clock.Advance(30);
    // Waits inside the block, so the clock stays frozen until all three have fired.
    EXPECT_TRUE(allFired.Wait(INFINITE));
  }
  std::vector<int> byAddress = {0, 1, 2};
  // Sorts the indexes by timer address. If the second timer lies lowest and the first highest, the
  // expected order is 1, 2, 0.
  std::sort(byAddress.begin(), byAddress.end(), [&](int a, int b) { return timers[a].get() < timers[b].get(); });
  EXPECT_EQ(fired, byAddress);
  // These tests use the implementation class directly, so they stop each timer and wait for it by
  // hand.
  for (auto& timer : timers) {
    timer->Stop();
    timer->WaitForCompletion();
  }
}

TEST(Timeout, TheMonitorEndsWithTheLastTimerAndTheNextReusesItsPoolThread) {
  WaitUntilTheDefaultPoolIsIdle();
  Shot first, second;
  {
    Common::Timeout timeout(Shot::Callback, &first, 0, false);
    first.Fired.Wait(INFINITE);
  }
  WaitUntilTheDefaultPoolIsIdle();  // the monitor's thread went back to the pool
  // The counter of started threads runs on over the whole process, so the test compares it before
  // and after.
  const auto before = Common::GetDefaultThreadPool().GetStats();
  {
    Common::Timeout timeout(Shot::Callback, &second, 0, false);
    second.Fired.Wait(INFINITE);
  }
  const auto after = Common::GetDefaultThreadPool().GetStats();
  EXPECT_EQ(after.StartedThreads, before.StartedThreads);
  EXPECT_EQ(second.ThreadId.load(), first.ThreadId.load());  // the same idle thread
}

// Atomic because the callback writes it on the thread where the timer's function failed.
std::atomic<std::uint32_t> gTracedCode{0};

TEST(Timeout, ACallbackErrorIsTracedAndTheMonitorGoesOn) {
  gTracedCode = 0;
  const auto previous =
      Common::SetTraceErrorCallback([](int, const Common::Error& error) { gTracedCode = error.GetCode(); });
  Shot after;
  {
    Common::Timeout failing(
        [](void*) -> std::uint32_t { throw Common::Error::FromCode(COMMON_ERROR_LOCATION, 0x55); }, nullptr, 0,
        false);
    // Due 1 ms later than the failing timer, so its firing shows that the monitor survived the
    // error.
    Common::Timeout next(Shot::Callback, &after, 1, false);
    EXPECT_TRUE(after.Fired.Wait(INFINITE));
  }
  // Put back after both timers are gone, when neither can report an error any more.
  Common::SetTraceErrorCallback(previous);
  EXPECT_EQ(gTracedCode.load(), 0x55u);
}

TEST(Timeout, AnAsynchronousCallbackRunsOnTheMonitorWhenNoPoolThreadStarts) {
  WaitUntilTheDefaultPoolIsIdle();
  Shot onMonitor, fallback;
  // Holds the monitor on its pool thread, so its id can be compared with that of the fallback
  // below.
  Common::Timeout keepMonitor(Shot::Callback, &onMonitor, 0, false);
  ASSERT_TRUE(onMonitor.Fired.Wait(INFINITE));
  // Occupy every idle pool thread, so the runner would need a new one.
  Shot blocker;
  blocker.Gate.Reset();
  std::vector<std::unique_ptr<Common::ThreadAccessor>> busy;
  // Each job waits at the closed gate and keeps its thread, until no idle one is left to take over
  // the callback.
  while (Common::GetDefaultThreadPool().GetStats().FreeThreads > 0)
    busy.push_back(Common::ThreadPool::CreateThread(Shot::Callback, &blocker, 2));
  // Set after the idle threads are taken, because from here on a new thread cannot start.
  Platform::SetThreadStartFailureForTesting(EAGAIN);
  {
    Common::Timeout asynchronous(Shot::Callback, &fallback, 0, true);
    EXPECT_TRUE(fallback.Fired.Wait(INFINITE));
  }
  Platform::SetThreadStartFailureForTesting(0);
  // No pool thread was to be had, so the callback must have run on the monitor itself.
  EXPECT_EQ(fallback.ThreadId.load(), onMonitor.ThreadId.load());
  blocker.Gate.Set();
  // All these jobs use blocker, so they must have ended before it is destroyed.
  for (auto& job : busy) job->Join();
}

TEST(TimeoutTick, CountsHalfTurnsOfTheSystemTick) {
  // Static, so that the lambda can read it without a capture.
  static std::uint32_t tick;
  std::atomic<std::uint32_t> halfTurns{0};
  auto read = [] { return tick; };
  struct Step {
    std::uint32_t Tick;
    std::uint64_t Expected;
  };
  // A half turn is a move across 0x80000000 or a wrap past zero. From 0xFFFFFFFF to 3 the tick
  // wraps, so the upper word becomes 1; 0x80000001 is a further half turn with the same upper
  // word, and the next wrap to 0x10 makes it 2.
  const Step steps[] = {
      {5, 5},
      {0x7FFFFFFF, 0x7FFFFFFF},
      {0x80000000, 0x80000000},
      {0xFFFFFFFF, 0xFFFFFFFF},
      {3, 0x100000003},  // wrapped
      {0x80000001, 0x180000001},
      {0x10, 0x200000010},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.Tick);
    tick = step.Tick;
    EXPECT_EQ(Common::ExtendTickCount(read, halfTurns), step.Expected);
    EXPECT_EQ(Common::ExtendTickCount(read, halfTurns), step.Expected);  // read twice, counted once
  }
}

TEST(TimeoutTick, StartsRightWhenTheTickIsInItsUpperHalf) {
  std::atomic<std::uint32_t> halfTurns{0};
  // The count starts at 0 although the tick is past its middle; this must not be taken for a wrap,
  // so the value stays 0x90000000. The later drop to 1 is a real wrap and adds 0x100000000.
  EXPECT_EQ(Common::ExtendTickCount([] { return std::uint32_t{0x90000000}; }, halfTurns), 0x90000000u);
  EXPECT_EQ(Common::ExtendTickCount([] { return std::uint32_t{1}; }, halfTurns), 0x100000001u);
}

}  // namespace
