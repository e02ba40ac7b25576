/*
 * Counting semaphores on top of the layer's kernel objects: a satisfied wait takes one from the
 * count through Acquire, and ReleaseSemaphore adds to it and wakes the waiters. Once the handle
 * exists, the count is touched under the wait lock, and Release keeps it at or below the maximum
 * fixed at creation.
 */
#include "platform/threading/semaphore.h"

#include "platform/system/last_error.h"
#include "platform/linux/threading/event_object.h"

namespace Platform {
namespace {

class SemaphoreObject final : public Detail::KernelObject {
 public:
  SemaphoreObject(std::int32_t initial, std::int32_t maximum) : Count(initial), Maximum(maximum) {}

  bool IsSignalled() const noexcept override { return Count > 0; }
  // Does not test the count itself: the caller must have seen IsSignalled under the same hold of
  // the lock.
  void Acquire() noexcept override { --Count; }

  // Under the wait lock.
  bool Release(std::int32_t count, std::int32_t* previous) noexcept {
    // Compares with the room left instead of adding, which could overflow. With Count 3 and
    // Maximum 5, releasing 3 fails because 3 > 2, and neither Count nor previous changes.
    if (count > Maximum - Count) {
      SetLastError(Win32::ERROR_TOO_MANY_POSTS);
      return false;
    }
    if (previous) *previous = Count;
    Count += count;
    WakeWaiters();
    return true;
  }

 private:
  std::int32_t Count;
  const std::int32_t Maximum;
};

}  // namespace

HANDLE CreateSemaphore(std::int32_t initialCount, std::int32_t maximumCount) noexcept {
  if (maximumCount < 1 || initialCount < 0 || initialCount > maximumCount) {
    SetLastError(Win32::ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return Detail::CreateObject<SemaphoreObject>(initialCount, maximumCount);
}

bool ReleaseSemaphore(HANDLE semaphore, std::int32_t count, std::int32_t* previousCount) noexcept {
  auto object = Detail::LookupHandleAs<SemaphoreObject>(semaphore);
  if (!object) return false;
  if (count <= 0) {
    SetLastError(Win32::ERROR_INVALID_PARAMETER);
    return false;
  }
  std::lock_guard lock(Detail::WaitLock());
  return object->Release(count, previousCount);
}

}  // namespace Platform
