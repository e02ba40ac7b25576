/*
 * Checks the recursive mutex, its scope guard and the static mutex, mainly by asking whether a
 * second thread can get the lock. Misuse does not throw: it is reported as an assertion, which a
 * capture object opened at the start of the test counts by the text of the failed condition.
 */
#include "core/threading/mutex.h"

#include <gtest/gtest.h>

#include <thread>

#include "core/threading/event.h"
#include "core/threading/static_mutex.h"
#include "platform/threading/critical_section.h"
#include "core/thread_test_support.h"

namespace {

using ThreadTests::AssertionCapture;

// Has to match the text of the reported condition, since reports are counted by it.
constexpr const char* kUnlockCheck = "*reinterpret_cast<DWORD*>(&MUTEX_DATA.OwningThread) == GetCurrentThreadId()";
constexpr const char* kDestroyCheck = "MUTEX_DATA.OwningThread == 0";

// Whether another thread can take the lock right now (it releases it again).
template <class Lockable>
bool FreeForOthers(Lockable& mutex) {
  bool taken = false;
  // The join makes the read of taken well ordered. It also means that a lock still held elsewhere
  // shows up as a hang here, not as a false result.
  std::thread([&] {
    mutex.Lock();
    taken = true;
    mutex.Unlock();
  }).join();
  return taken;
}

TEST(Mutex, IsRecursiveAndChecksItsOwnerOnRelease) {
  AssertionCapture capture;
  Common::Mutex mutex;
  mutex.Lock();
  mutex.Lock();
  mutex.Unlock();
  mutex.Unlock();
  EXPECT_EQ(capture.Total(), 0);
  EXPECT_TRUE(FreeForOthers(mutex));
}

TEST(Mutex, UnlockByANonOwnerIsReportedOnceAndStillReleases) {
  AssertionCapture capture;
  Common::Mutex mutex;
  mutex.Lock();
  // A fresh thread has an id that differs from the owner's, which is what the check on release
  // compares.
  std::thread([&] { mutex.Unlock(); }).join();
  EXPECT_EQ(capture.Count(kUnlockCheck), 1);
  EXPECT_EQ(capture.Total(), 1);
  EXPECT_TRUE(FreeForOthers(mutex));
}

TEST(Mutex, DestructionWhileOwnedIsReported) {
  AssertionCapture capture;
  {
    Common::Mutex mutex;
    // Left locked on purpose, so the destructor at the end of this block finds an owner.
    mutex.Lock();
  }
  EXPECT_EQ(capture.Count(kDestroyCheck), 1);
}

TEST(MutexLock, ReleasesOnScopeExitAndAcceptsNull) {
  AssertionCapture capture;
  Common::Mutex mutex;
  try {
    Common::MutexLock lock(mutex);
    // Leaves the block by unwinding, so the guard's destructor is the one thing that can unlock.
    throw 1;
  } catch (int) {
  }
  EXPECT_TRUE(FreeForOthers(mutex));
  { Common::MutexLock none(static_cast<Common::Mutex*>(nullptr)); }
  EXPECT_EQ(capture.Total(), 0);
}

// Zero-initialised storage, as a static before its constructor ran.
Common::StaticMutex gStaticMutex;

TEST(StaticMutex, TwoLocksNeedTwoUnlocksBeforeAnotherThreadGetsIt) {
  gStaticMutex.Lock();
  gStaticMutex.Lock();
  gStaticMutex.Unlock();
  Common::Event taken(true, false);
  std::thread other([&] {
    gStaticMutex.Lock();
    taken.Set();
    gStaticMutex.Unlock();
  });
  // One of the two locks is still held, so the other thread must still be blocked after 50 ms.
  EXPECT_FALSE(taken.Wait(50));
  gStaticMutex.Unlock();  // the second unlock lets the other thread in
  EXPECT_TRUE(taken.Wait(Platform::Win32::INFINITE));
  other.join();
}

TEST(StaticMutex, SerialisesContendingThreadsAndClosesItsEvent) {
  auto* mutex = new Common::StaticMutex;
  long counter = 0;
  auto work = [&] {
    for (int i = 0; i < 2000; ++i) {
      Common::StaticMutexLock lock(*mutex);
      // The second guard takes the lock again on the same thread, so every round also exercises
      // recursion under contention.
      Common::StaticMutexLock again(*mutex);
      ++counter;
    }
  };
  std::thread a(work), b(work), c(work), d(work);
  a.join();
  b.join();
  c.join();
  d.join();
  // Four threads add 2000 each. The counter is a plain long, so a gap in the exclusion could lose
  // additions and leave less than 8000.
  EXPECT_EQ(counter, 8000);
  delete mutex;  // closes the wake event made under contention
}

}  // namespace
