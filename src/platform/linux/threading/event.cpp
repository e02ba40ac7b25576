/*
 * Implements handles, events and waiting. A table maps handle values to shared kernel objects, and
 * has its own lock; the signal states and waiter lists of all objects are guarded by one common
 * wait lock. A wait first turns its handles into object pointers, then tests the objects under the
 * wait lock and sleeps on a condition variable of its own that it adds to each object. Setting an
 * event changes the state and wakes these variables, after which each waiter tests again. The
 * table lock is released before the wait lock is taken.
 */
#include "platform/threading/event.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <new>
#include <unordered_map>

#include "platform/system/last_error.h"
#include "platform/linux/threading/event_object.h"
#include "platform/threading/thread.h"

namespace Platform {
namespace Detail {
namespace {

// Leaked on purpose: locks and events are used by static objects that are
// destroyed at process exit, after this file's statics would be.
struct HandleTable {
  std::mutex Lock;
  std::unordered_map<std::uintptr_t, KernelObjectPtr> Objects;
  // Starts at 4 so that the value 0 remains free to mean failure; the handles run 4, 8, 12.
  std::uintptr_t NextValue = 4;
};

HandleTable& Table() noexcept {
  static HandleTable* table = new HandleTable;
  return *table;
}

std::uintptr_t ValueOf(HANDLE handle) noexcept { return reinterpret_cast<std::uintptr_t>(handle); }

// An event whose state is read and changed under the wait lock, which callers have to hold.
class EventObject final : public KernelObject {
 public:
  EventObject(bool manualReset, bool initialState) : ManualReset(manualReset), State(initialState) {}

  bool IsSignalled() const noexcept override { return State; }
  void Acquire() noexcept override {
    // A satisfied wait uses up an auto-reset event, so one Set lets one wait through; a
    // manual-reset event stays signalled until Reset.
    if (!ManualReset) State = false;
  }

  void Set() noexcept {
    State = true;
    // Wakes all waiters even for an auto-reset event. The first to get the lock takes the signal,
    // and the others find it gone and sleep on.
    WakeWaiters();
  }
  void Reset() noexcept { State = false; }

 private:
  const bool ManualReset;
  bool State;
};

}  // namespace

// One lock for all objects lets a wait for several of them test and take them as a single step.
std::mutex& WaitLock() noexcept {
  static std::mutex* lock = new std::mutex;
  return *lock;
}

void KernelObject::WakeWaiters() noexcept {
  for (auto* waiter : Waiters) waiter->notify_one();
}

void KernelObject::AddWaiter(std::condition_variable* waiter) { Waiters.push_back(waiter); }

void KernelObject::RemoveWaiter(std::condition_variable* waiter) noexcept {
  // Removes one entry per call and accepts a missing one, which the clean-up of a half-finished
  // registration relies on.
  auto found = std::find(Waiters.begin(), Waiters.end(), waiter);
  if (found != Waiters.end()) Waiters.erase(found);
}

void FailInvalidHandle() noexcept { SetLastError(Win32::ERROR_INVALID_HANDLE); }

void FailOutOfMemory() noexcept { SetLastError(Win32::ERROR_NOT_ENOUGH_MEMORY); }

HANDLE InsertHandle(KernelObjectPtr object) noexcept {
  auto& table = Table();
  std::lock_guard lock(table.Lock);
  try {
    const auto value = table.NextValue;
    table.Objects.emplace(value, std::move(object));
    // Advanced only after the insertion worked, so a failed one uses up no value.
    table.NextValue += 4;
    return reinterpret_cast<HANDLE>(value);
  } catch (const std::bad_alloc&) {
    FailOutOfMemory();
    return nullptr;
  }
}

KernelObjectPtr LookupHandle(HANDLE handle) noexcept {
  // The current-thread handle is a fixed marker without a table entry, so it is resolved before
  // the search.
  if (handle == GetCurrentThread()) {
    auto self = CurrentThreadObject();
    if (!self) FailOutOfMemory();
    return self;
  }
  auto& table = Table();
  std::lock_guard lock(table.Lock);
  auto found = table.Objects.find(ValueOf(handle));
  if (found == table.Objects.end()) {
    FailInvalidHandle();
    return nullptr;
  }
  // Returns a shared pointer, which keeps the object alive if another thread closes the handle
  // meanwhile.
  return found->second;
}

}  // namespace Detail

namespace {

using Detail::KernelObject;
using Detail::KernelObjectPtr;

// Index of the object that satisfies the wait (0 for wait-all), or -1.
int TrySatisfy(const std::vector<KernelObjectPtr>& objects, bool waitAll) noexcept {
  if (waitAll) {
    for (const auto& object : objects)
      if (!object->IsSignalled()) return -1;
    // Runs only once all are signalled; taking them one by one earlier would use up events for a
    // wait that may still fail.
    for (const auto& object : objects) object->Acquire();
    return 0;
  }
  for (std::size_t i = 0; i < objects.size(); ++i) {
    if (objects[i]->IsSignalled()) {
      // Takes the lowest signalled index only: if objects 1 and 2 are signalled, the result is 1
      // and object 2 keeps its signal.
      objects[i]->Acquire();
      return static_cast<int>(i);
    }
  }
  return -1;
}

std::uint32_t WaitForObjects(const std::vector<KernelObjectPtr>& objects, bool waitAll,
                             std::uint32_t milliseconds) noexcept {
  using Clock = std::chrono::steady_clock;
  // A fixed end time, so that wakes without success do not extend the wait.
  const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
  std::condition_variable waiter;
  std::unique_lock lock(Detail::WaitLock());
  bool registered = false;
  // Tests before sleeping; with a time of 0 this is the only test.
  int satisfied = TrySatisfy(objects, waitAll);
  while (satisfied < 0 && milliseconds != 0) {
    if (!registered) {
      try {
        // The wait lock is held from the test to the sleep, so no Set can slip in between
        // unnoticed.
        for (const auto& object : objects) object->AddWaiter(&waiter);
      } catch (const std::bad_alloc&) {
        for (const auto& object : objects) object->RemoveWaiter(&waiter);
        Detail::FailOutOfMemory();
        return Win32::WAIT_FAILED;
      }
      registered = true;
    }
    if (milliseconds == Win32::INFINITE) {
      waiter.wait(lock);
    } else if (waiter.wait_until(lock, deadline) == std::cv_status::timeout) {
      // A signal may arrive just as the time runs out, so one last test decides.
      satisfied = TrySatisfy(objects, waitAll);
      break;
    }
    satisfied = TrySatisfy(objects, waitAll);
  }
  // The condition variable lives on this stack frame, so no object may keep its address after the
  // return.
  if (registered)
    for (const auto& object : objects) object->RemoveWaiter(&waiter);
  if (satisfied < 0) return Win32::WAIT_TIMEOUT;
  return Win32::WAIT_OBJECT_0 + static_cast<std::uint32_t>(satisfied);
}

std::shared_ptr<Detail::EventObject> LookupEvent(HANDLE handle) noexcept {
  return Detail::LookupHandleAs<Detail::EventObject>(handle);
}

}  // namespace

bool CloseHandle(HANDLE handle) noexcept {
  // The marker owns no table entry, so closing it succeeds and does nothing.
  if (handle == GetCurrentThread()) return true;
  KernelObjectPtr released;  // destroyed after the table lock is left
  auto& table = Detail::Table();
  std::lock_guard lock(table.Lock);
  auto found = table.Objects.find(Detail::ValueOf(handle));
  if (found == table.Objects.end()) {
    Detail::FailInvalidHandle();
    return false;
  }
  // Moves the reference out so that a destructor cannot run under the table lock. Waits under way
  // hold their own references.
  released = std::move(found->second);
  table.Objects.erase(found);
  return true;
}

HANDLE DuplicateHandle(HANDLE handle) noexcept {
  auto object = Detail::LookupHandle(handle);
  // Both handles refer to the same object and have to be closed separately.
  return object ? Detail::InsertHandle(std::move(object)) : nullptr;
}

HANDLE CreateEvent(bool manualReset, bool initialState) noexcept {
  return Detail::CreateObject<Detail::EventObject>(manualReset, initialState);
}

bool SetEvent(HANDLE event) noexcept {
  auto object = LookupEvent(event);
  if (!object) return false;
  std::lock_guard lock(Detail::WaitLock());
  object->Set();
  return true;
}

bool ResetEvent(HANDLE event) noexcept {
  auto object = LookupEvent(event);
  if (!object) return false;
  std::lock_guard lock(Detail::WaitLock());
  object->Reset();
  return true;
}

std::uint32_t WaitForSingleObject(HANDLE handle, std::uint32_t milliseconds) noexcept {
  return WaitForMultipleObjects(1, &handle, false, milliseconds);
}

std::uint32_t WaitForMultipleObjects(std::uint32_t count, const HANDLE* handles, bool waitAll,
                                     std::uint32_t milliseconds) noexcept {
  if (count == 0 || count > Win32::MAXIMUM_WAIT_OBJECTS || !handles) {
    SetLastError(Win32::ERROR_INVALID_PARAMETER);
    return Win32::WAIT_FAILED;
  }
  std::vector<KernelObjectPtr> objects;
  try {
    objects.reserve(count);
  } catch (const std::bad_alloc&) {
    Detail::FailOutOfMemory();
    return Win32::WAIT_FAILED;
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    auto object = Detail::LookupHandle(handles[i]);
    // The lookup has already set the last error.
    if (!object) return Win32::WAIT_FAILED;
    // Waiting for all of one object twice has no meaning.
    if (waitAll && std::find(objects.begin(), objects.end(), object) != objects.end()) {
      SetLastError(Win32::ERROR_INVALID_PARAMETER);
      return Win32::WAIT_FAILED;
    }
    objects.push_back(std::move(object));
  }
  return WaitForObjects(objects, waitAll, milliseconds);
}

}  // namespace Platform
