#pragma once
#include <cstdint>

#include "platform/threading/event.h"

namespace Common {

// An unnamed event, manual- or auto-reset. A creation failure is reported by
// safe assertion and leaves a null handle, on which every operation fails.
class Event {
 public:
  Event(bool manualReset, bool initiallySet);
  ~Event();
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  bool Set() noexcept;
  bool Reset() noexcept;
  // True only when the wait ends with the event signalled; a time-out or a
  // failure is false. Platform::Win32::INFINITE waits without limit.
  bool Wait(std::uint32_t milliseconds) noexcept;

  Platform::HANDLE GetHandle() const noexcept { return EVENT_DATA; }

 private:
  Platform::HANDLE EVENT_DATA;
};

// Waits without time limit for an event or a thread handle; returns the wait
// result (WAIT_OBJECT_0, or WAIT_FAILED for a bad handle).
std::uint32_t WaitForHandle(Platform::HANDLE handle) noexcept;
inline std::uint32_t WaitForHandle(const Event& event) noexcept { return WaitForHandle(event.GetHandle()); }

// Waits without time limit until any of the handles is signalled and returns
// its index; -1 for any other outcome (a failure).
std::int32_t WaitForAnyEvent(const Platform::HANDLE* handles, std::uint32_t count) noexcept;

}  // namespace Common
