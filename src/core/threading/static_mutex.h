#pragma once
#include <atomic>
#include <cstdint>

namespace Common {

// A recursive lock that works as a zero-initialised static, without running
// a constructor first, so process-wide locks can be used during static
// construction and destruction. Uncontended, it is a few atomic operations;
// a wake event is made only when two threads contend.
class StaticMutex {
 public:
  constexpr StaticMutex() noexcept = default;
  // Marks the lock as closing and closes its event once no thread waits.
  ~StaticMutex();
  StaticMutex(const StaticMutex&) = delete;
  StaticMutex& operator=(const StaticMutex&) = delete;

  void Lock() noexcept;
  void Unlock() noexcept;

 private:
  std::intptr_t AcquireEvent() noexcept;
  void CloseEventIfIdle() noexcept;

  // Lock calls (the owner's recursion included) not yet matched by Unlock.
  std::atomic<std::int32_t> LockCount{0};
  // Written only by the owner.
  std::int32_t RecursionCount = 0;
  std::atomic<std::uint64_t> Owner{0};
  // An auto-reset event handle; 0 while none exists, -1 while being closed.
  std::atomic<std::intptr_t> WakeEvent{0};
  std::atomic<bool> Closing{false};
};

// Holds a StaticMutex for its scope.
class StaticMutexLock {
 public:
  explicit StaticMutexLock(StaticMutex& mutex) noexcept : Held(mutex) { Held.Lock(); }
  ~StaticMutexLock() { Held.Unlock(); }
  StaticMutexLock(const StaticMutexLock&) = delete;
  StaticMutexLock& operator=(const StaticMutexLock&) = delete;

 private:
  StaticMutex& Held;
};

}  // namespace Common
