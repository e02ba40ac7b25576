/*
 * Wraps a platform event handle and reduces wait results to simple answers: Wait gives a bool,
 * WaitForAnyEvent an index, and WaitForHandle the raw result.
 */
#include "core/threading/event.h"

#include "core/error/safe_assert.h"

namespace Common {

Event::Event(bool manualReset, bool initiallySet)
    : EVENT_DATA(Platform::CreateEvent(manualReset, initiallySet)) {
  SAFE_ASSERT(EVENT_DATA != 0);
}

Event::~Event() {
  // The handle is null when creation failed, and then there is nothing to close.
  if (EVENT_DATA) Platform::CloseHandle(EVENT_DATA);
}

bool Event::Set() noexcept { return Platform::SetEvent(EVENT_DATA); }

bool Event::Reset() noexcept { return Platform::ResetEvent(EVENT_DATA); }

bool Event::Wait(std::uint32_t milliseconds) noexcept {
  return Platform::WaitForSingleObject(EVENT_DATA, milliseconds) == Platform::Win32::WAIT_OBJECT_0;
}

std::uint32_t WaitForHandle(Platform::HANDLE handle) noexcept {
  return Platform::WaitForSingleObject(handle, Platform::Win32::INFINITE);
}

std::int32_t WaitForAnyEvent(const Platform::HANDLE* handles, std::uint32_t count) noexcept {
  const auto result = Platform::WaitForMultipleObjects(count, handles, false, Platform::Win32::INFINITE);
  // With three handles only WAIT_OBJECT_0 to WAIT_OBJECT_0 + 2 name a handle, giving 0 to 2; a
  // larger result such as WAIT_FAILED becomes -1.
  if (result >= Platform::Win32::WAIT_OBJECT_0 + count) return -1;
  return static_cast<std::int32_t>(result - Platform::Win32::WAIT_OBJECT_0);
}

}  // namespace Common
