#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>

#include "core/threading/semaphore.h"

namespace Common {

// A recursive reader-writer lock. Readers are admitted whenever no other
// thread holds the write lock, even while writers wait; the write owner may
// also read, and a thread that is the only reader may take the write lock
// (its read locks stay). Every release wakes all waiting threads, which then
// compete again. Unlocks must come from the thread that locked.
class RWMutex {
 public:
  RWMutex();
  ~RWMutex();
  RWMutex(const RWMutex&) = delete;
  RWMutex& operator=(const RWMutex&) = delete;

  // A failed wait throws Common::Error (Semaphore code 22) with no lock held.
  void LockRead();
  void UnlockRead();
  void LockWrite();
  void UnlockWrite();

 private:
  struct ReaderNode {
    ReaderNode* Next;
    std::uint64_t ThreadId;
  };

  // Under Guard: wakes every announced waiter.
  void WakeWaiters();
  // Leaves Guard for one wait on the semaphore; Guard is held again after,
  // also when the wait throws.
  void WaitUnlocked();

  // Changed only by the write owner.
  std::int32_t RecursionCount = 0;
  std::int32_t ReaderCount = 0;
  std::int32_t WaitCount = 0;
  // Read without Guard by the unlock checks.
  std::atomic<std::uint64_t> WrOwnerId{0};
  ReaderNode* Readers = nullptr;  // one node per read lock held, newest first
  ReaderNode* FreeList = nullptr;
  Semaphore Waiting{0};
  // Held only for a few instructions and never recursively: a plain mutex,
  // since every log line takes and releases a read lock.
  std::mutex Guard;
};

// Scoped holders of the two modes.
class ReadLock {
 public:
  explicit ReadLock(RWMutex& mutex) : Held(mutex) { Held.LockRead(); }
  ~ReadLock() { Held.UnlockRead(); }
  ReadLock(const ReadLock&) = delete;
  ReadLock& operator=(const ReadLock&) = delete;

 private:
  RWMutex& Held;
};

class WriteLock {
 public:
  explicit WriteLock(RWMutex& mutex) : Held(mutex) { Held.LockWrite(); }
  ~WriteLock() { Held.UnlockWrite(); }
  WriteLock(const WriteLock&) = delete;
  WriteLock& operator=(const WriteLock&) = delete;

 private:
  RWMutex& Held;
};

}  // namespace Common
