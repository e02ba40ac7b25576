/*
 * Implements a recursive lock from a mutex, a condition variable, an owner and a depth. The mutex
 * is held only while owner and depth are read or changed, not while the section is owned. Every
 * successful entry needs one leave.
 */
#include "platform/threading/critical_section.h"

#include "platform/threading/thread.h"

namespace Platform {

void InitializeCriticalSection(CRITICAL_SECTION& section) noexcept {
  std::lock_guard lock(section.Guard);
  section.OwningThread = 0;
  section.RecursionCount = 0;
}

void DeleteCriticalSection(CRITICAL_SECTION&) noexcept {}

void EnterCriticalSection(CRITICAL_SECTION& section) noexcept {
  const auto self = GetCurrentThreadId();
  std::unique_lock lock(section.Guard);
  // Owner 0 means free, so no thread may have the id 0. An owner passes at once and only deepens
  // the count.
  section.Released.wait(lock, [&] { return section.OwningThread == 0 || section.OwningThread == self; });
  section.OwningThread = self;
  ++section.RecursionCount;
}

bool TryEnterCriticalSection(CRITICAL_SECTION& section) noexcept {
  const auto self = GetCurrentThreadId();
  std::lock_guard lock(section.Guard);
  if (section.OwningThread != 0 && section.OwningThread != self) return false;
  section.OwningThread = self;
  ++section.RecursionCount;
  return true;
}

void LeaveCriticalSection(CRITICAL_SECTION& section) noexcept {
  std::lock_guard lock(section.Guard);
  // Ignores a leave without an entry, which would otherwise take the count below zero.
  if (section.RecursionCount == 0) return;
  if (--section.RecursionCount == 0) {
    section.OwningThread = 0;
    // One wake is enough, as only one waiter can become the owner.
    section.Released.notify_one();
  }
}

std::uint32_t GetCriticalSectionOwner(const CRITICAL_SECTION& section) noexcept {
  std::lock_guard lock(section.Guard);
  return section.OwningThread;
}

}  // namespace Platform
