/*
 * Checks a read/write mutex that is recursive, lets a sole reader upgrade to writer and lets the
 * writer read. Blocking is observed through a helper that tries the lock on its own thread and
 * signals an event once it got through. The last test runs readers and writers against each other
 * and looks for overlap.
 */
#include "core/threading/rw_mutex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "core/threading/event.h"
#include "core/thread_test_support.h"

namespace {

using Platform::Win32::INFINITE;
using ThreadTests::AssertionCapture;

// Runs a lock attempt (lock and unlock) on another thread and tells when it
// got through; the thread ends with the object.
class Attempt {
 public:
  template <class Lock>
  explicit Attempt(Lock lock)
      : Worker([this, lock] {
          // Takes and releases the lock, so Acquired means that the attempt got through and holds
          // nothing any more.
          lock();
          Acquired.Set();
          Leave.Wait(INFINITE);
        }) {}
  // The join waits for the lock attempt too, so a test must release whatever blocks it before this
  // object goes out of scope, or the destructor hangs.
  ~Attempt() {
    Leave.Set();
    Worker.join();
  }

  // Whether the lock was taken within a short time.
  bool AcquiredSoon() { return Acquired.Wait(50); }
  // Has no time limit: an attempt that stays blocked hangs the test instead of failing it.
  bool AcquiredEventually() { return Acquired.Wait(INFINITE); }

 private:
  Common::Event Acquired{true, false};
  Common::Event Leave{true, false};
  // Declared last because members are built in this order: the thread starts at once and uses both
  // events.
  std::thread Worker;
};

TEST(RWMutex, ASoleReaderUpgradesAtOnceAndOthersWaitForTheWriteUnlock) {
  AssertionCapture capture;
  Common::RWMutex mutex;
  mutex.LockRead();
  mutex.LockRead();
  mutex.LockWrite();  // would block forever if the upgrade waited
  Attempt reader([&] {
    mutex.LockRead();
    mutex.UnlockRead();
  });
  EXPECT_FALSE(reader.AcquiredSoon());
  // Ends the write hold but leaves the two read locks, which the waiting reader can share.
  mutex.UnlockWrite();
  EXPECT_TRUE(reader.AcquiredEventually());
  mutex.UnlockRead();
  mutex.UnlockRead();
  EXPECT_EQ(capture.Total(), 0);
}

TEST(RWMutex, AReaderIsAdmittedWhileAWriterWaits) {
  Common::RWMutex mutex;
  mutex.LockRead();
  Attempt writer([&] {
    mutex.LockWrite();
    mutex.UnlockWrite();
  });
  EXPECT_FALSE(writer.AcquiredSoon());  // the writer now waits for the reader
  Attempt reader([&] {
    mutex.LockRead();
    mutex.UnlockRead();
  });
  EXPECT_TRUE(reader.AcquiredEventually());
  // The last reader leaves, which is what the waiting writer needs; without it the writer's
  // destructor would block.
  mutex.UnlockRead();
  EXPECT_TRUE(writer.AcquiredEventually());
}

TEST(RWMutex, TheWriteOwnerMayAlsoRead) {
  AssertionCapture capture;
  Common::RWMutex mutex;
  mutex.LockWrite();
  mutex.LockRead();
  mutex.UnlockRead();
  mutex.UnlockWrite();
  EXPECT_EQ(capture.Total(), 0);
  Attempt writer([&] {
    mutex.LockWrite();
    mutex.UnlockWrite();
  });
  EXPECT_TRUE(writer.AcquiredEventually());
}

TEST(RWMutex, RecursiveWriteLockIsReleasedAtTheLastUnlock) {
  Common::RWMutex mutex;
  for (int i = 0; i < 3; ++i) mutex.LockWrite();
  Attempt reader([&] {
    mutex.LockRead();
    mutex.UnlockRead();
  });
  // Two of the three write locks are given back here, and the reader must stay out after each.
  for (int i = 0; i < 2; ++i) {
    mutex.UnlockWrite();
    EXPECT_FALSE(reader.AcquiredSoon()) << "after unlock " << i + 1;
  }
  mutex.UnlockWrite();
  EXPECT_TRUE(reader.AcquiredEventually());
}

TEST(RWMutex, UnlocksByAnotherThreadAreReported) {
  AssertionCapture capture;
  Common::RWMutex mutex;
  mutex.LockWrite();
  // The calling thread holds nothing while another one owns the write lock, so the owner check
  // must report it.
  std::thread([&] { mutex.UnlockRead(); }).join();
  EXPECT_EQ(capture.Count("WrOwnerId == 0 || WrOwnerId == id"), 1);
  std::thread([&] { mutex.UnlockWrite(); }).join();
  EXPECT_EQ(capture.Count("WrOwnerId == 0 || WrOwnerId == Common::GetCurrentThreadId()"), 1);
}

TEST(RWMutex, DestructionWhileHeldIsReported) {
  AssertionCapture capture;
  {
    Common::RWMutex mutex;
    // Not unlocked, so the destructor sees a write owner.
    mutex.LockWrite();
  }
  EXPECT_EQ(capture.Count("WrOwnerId == 0 && RecursionCount == 0 && WaitCount == 0"), 1);
}

TEST(RWMutex, WritersExcludeEveryoneAndReadersShare) {
  Common::RWMutex mutex;
  // Atomic so that the counters themselves stay reliable if the lock fails; value is plain and
  // depends on the lock.
  std::atomic<int> readers{0};
  std::atomic<int> writers{0};
  std::atomic<bool> violated{false};
  long value = 0;
  auto reader = [&] {
    for (int i = 0; i < 300; ++i) {
      Common::ReadLock lock(mutex);
      ++readers;
      if (writers.load() != 0) violated = true;
      // The volatile target keeps the compiler from dropping the read of value.
      volatile long seen = value;
      (void)seen;
      --readers;
    }
  };
  auto writer = [&] {
    for (int i = 0; i < 300; ++i) {
      Common::WriteLock lock(mutex);
      // Inside the write lock this writer must be the first and only one counted, with no reader
      // inside.
      if (++writers != 1 || readers.load() != 0) violated = true;
      ++value;
      --writers;
    }
  };
  std::vector<std::thread> threads;
  for (int i = 0; i < 2; ++i) {
    threads.emplace_back(reader);
    threads.emplace_back(writer);
  }
  for (auto& thread : threads) thread.join();
  EXPECT_FALSE(violated.load());
  // Two writers add 300 each.
  EXPECT_EQ(value, 600);
}

}  // namespace
