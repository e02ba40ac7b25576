#pragma once
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include "platform/threading/event.h"

// Internal: the kernel objects behind the layer's handles. Every object's
// signal state is read and changed under one process-wide wait lock, which
// makes waits on several objects (any or all) atomic without lock ordering.
// Each waiting thread sleeps on its own condition variable, registered with
// every object it waits for.
namespace Platform::Detail {

std::mutex& WaitLock() noexcept;

class KernelObject {
 public:
  virtual ~KernelObject() = default;

  // Both under WaitLock.
  virtual bool IsSignalled() const noexcept = 0;
  // Takes what a satisfied wait consumes (an auto-reset signal, a count).
  virtual void Acquire() noexcept {}

  // Under WaitLock: wakes every thread waiting on this object so that it
  // checks again.
  void WakeWaiters() noexcept;
  void AddWaiter(std::condition_variable* waiter);
  void RemoveWaiter(std::condition_variable* waiter) noexcept;

 private:
  std::vector<std::condition_variable*> Waiters;
};

using KernelObjectPtr = std::shared_ptr<KernelObject>;

// A new handle to the object; null with ERROR_NOT_ENOUGH_MEMORY when the
// table cannot grow.
HANDLE InsertHandle(KernelObjectPtr object) noexcept;

// The object behind a handle (the current-thread pseudo-handle included);
// null with ERROR_INVALID_HANDLE when there is none.
KernelObjectPtr LookupHandle(HANDLE handle) noexcept;

// As LookupHandle, also null with ERROR_INVALID_HANDLE for another kind.
template <class T>
std::shared_ptr<T> LookupHandleAs(HANDLE handle) noexcept;

// The calling thread's own object (thread.cpp); null only when out of memory.
KernelObjectPtr CurrentThreadObject() noexcept;

// Set the last error to ERROR_INVALID_HANDLE / ERROR_NOT_ENOUGH_MEMORY (kept
// out of the templates).
void FailInvalidHandle() noexcept;
void FailOutOfMemory() noexcept;

// A new object of kind T behind a new handle; null when out of memory.
template <class T, class... Args>
HANDLE CreateObject(Args&&... args) noexcept {
  std::shared_ptr<T> object;
  try {
    object = std::make_shared<T>(std::forward<Args>(args)...);
  } catch (const std::bad_alloc&) {
    FailOutOfMemory();
    return nullptr;
  }
  return InsertHandle(std::move(object));
}

template <class T>
std::shared_ptr<T> LookupHandleAs(HANDLE handle) noexcept {
  auto object = std::dynamic_pointer_cast<T>(LookupHandle(handle));
  if (!object) FailInvalidHandle();
  return object;
}

}  // namespace Platform::Detail
