#include "core/threading/static_mutex.h"

#include "core/threading/thread_id.h"
#include "platform/threading/event.h"

namespace Common {
namespace {

constexpr std::intptr_t kNoEvent = 0;
constexpr std::intptr_t kClosingEvent = -1;

Platform::HANDLE AsHandle(std::intptr_t value) noexcept { return reinterpret_cast<Platform::HANDLE>(value); }

}  // namespace

StaticMutex::~StaticMutex() {
  Closing.store(true);
  CloseEventIfIdle();
}

// The wake event, made on first need; 0 when none can be made.
std::intptr_t StaticMutex::AcquireEvent() noexcept {
  for (;;) {
    auto current = WakeEvent.load();
    if (current == kClosingEvent) {
      Platform::Sleep(0);
      continue;
    }
    if (current != kNoEvent) return current;
    Platform::HANDLE created = Platform::CreateEvent(false, false);
    if (!created) return kNoEvent;
    const auto value = reinterpret_cast<std::intptr_t>(created);
    if (WakeEvent.compare_exchange_strong(current, value)) return value;
    Platform::CloseHandle(created);  // another thread installed one first
  }
}

void StaticMutex::CloseEventIfIdle() noexcept {
  const auto event = WakeEvent.exchange(kClosingEvent);
  if (event == kClosingEvent) return;  // another thread is closing it
  if (event != kNoEvent && LockCount.load() > RecursionCount) {
    WakeEvent.store(event);  // threads still wait on it
    return;
  }
  WakeEvent.store(kNoEvent);
  if (event != kNoEvent) Platform::CloseHandle(AsHandle(event));
}

void StaticMutex::Lock() noexcept {
  const std::uint64_t self = GetCurrentThreadId();
  if (LockCount.fetch_add(1) == 0) {
    RecursionCount = 1;
    Owner.store(self);
    return;
  }
  if (Owner.load() == self) {
    ++RecursionCount;
    return;
  }
  // Each unlock with waiters signals the event once and nobody can take the
  // lock without consuming that signal, so no wake-up is lost.
  for (;;) {
    const auto event = AcquireEvent();
    if (event != kNoEvent &&
        Platform::WaitForSingleObject(AsHandle(event), Platform::Win32::INFINITE) == Platform::Win32::WAIT_OBJECT_0)
      break;
    Platform::Sleep(0);
  }
  RecursionCount = 1;
  Owner.store(self);
  if (Closing.load()) CloseEventIfIdle();
}

void StaticMutex::Unlock() noexcept {
  if (--RecursionCount > 0) {
    LockCount.fetch_sub(1);
    return;
  }
  Owner.store(0);
  if (LockCount.fetch_sub(1) == 1) return;
  if (const auto event = AcquireEvent(); event != kNoEvent) Platform::SetEvent(AsHandle(event));
}

}  // namespace Common
