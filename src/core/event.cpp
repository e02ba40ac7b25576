/*
 * Ties an event handle to the lifetime of an object and offers waits on raw handles that never
 * time out.
 */
#include "core/event.h"

#include "core/safe_assert.h"

namespace Common {

Event::Event(bool manualReset, bool initiallySet)
    : EventData(Platform::CreateEvent(manualReset, initiallySet)) {
  SAFE_ASSERT(EventData != 0);
}

Event::~Event() {
  if (EventData) Platform::CloseHandle(EventData);
}

bool Event::Set() noexcept { return Platform::SetEvent(EventData); }

bool Event::Reset() noexcept { return Platform::ResetEvent(EventData); }

bool Event::Wait(std::uint32_t milliseconds) noexcept {
  // A timeout and a failed wait both answer false.
  return Platform::WaitForSingleObject(EventData, milliseconds) == Platform::Win32::WAIT_OBJECT_0;
}

std::uint32_t WaitForHandle(Platform::HANDLE handle) noexcept {
  return Platform::WaitForSingleObject(handle, Platform::Win32::INFINITE);
}

std::int32_t WaitForAnyEvent(const Platform::HANDLE* handles, std::uint32_t count) noexcept {
  const auto result = Platform::WaitForMultipleObjects(count, handles, false, Platform::Win32::INFINITE);
  // With count 3, results 0 to 2 above WAIT_OBJECT_0 are indices into the array; anything higher,
  // such as the failure code, becomes -1.
  if (result >= Platform::Win32::WAIT_OBJECT_0 + count) return -1;
  return static_cast<std::int32_t>(result - Platform::Win32::WAIT_OBJECT_0);
}

}  // namespace Common
