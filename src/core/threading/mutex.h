#pragma once

#include "platform/threading/critical_section.h"

namespace Common {

// A recursive lock whose owner is checked on release: a release by another
// thread, or destruction while owned, is reported by safe assertion (the
// release still happens).
class Mutex {
 public:
  Mutex() noexcept;
  ~Mutex();
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;

  void Lock() noexcept;
  void Unlock() noexcept;

 private:
  Platform::CRITICAL_SECTION MUTEX_DATA;
};

// Holds a mutex for its scope, so that an exception leaves it released.
class MutexLock {
 public:
  explicit MutexLock(Mutex& mutex) noexcept : Held(&mutex) { Held->Lock(); }
  // A null mutex is allowed: the lock then holds nothing.
  explicit MutexLock(Mutex* mutex) noexcept : Held(mutex) {
    if (Held) Held->Lock();
  }
  ~MutexLock() {
    if (Held) Held->Unlock();
  }
  MutexLock(const MutexLock&) = delete;
  MutexLock& operator=(const MutexLock&) = delete;

 private:
  Mutex* Held;
};

}  // namespace Common
