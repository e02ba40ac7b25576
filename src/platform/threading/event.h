#pragma once
#include <cstdint>

#include "platform/system/last_error.h"  // WAIT_TIMEOUT and the error numbers

// Handles of the layer's kernel objects (events, semaphores, threads), the
// waits over them, and events, shaped like the Win32 synchronisation API.
// Handles are checked: a closed or unknown handle answers ERROR_INVALID_HANDLE
// instead of touching freed memory.
namespace Platform {

struct KernelObjectTag;
// Opaque; null is no handle.
using HANDLE = KernelObjectTag*;

namespace Win32 {
inline constexpr std::uint32_t INFINITE = 0xFFFFFFFF;
inline constexpr std::uint32_t WAIT_OBJECT_0 = 0;
inline constexpr std::uint32_t WAIT_ABANDONED_0 = 0x80;
inline constexpr std::uint32_t WAIT_FAILED = 0xFFFFFFFF;
inline constexpr std::uint32_t MAXIMUM_WAIT_OBJECTS = 64;
}  // namespace Win32

// Drops the handle; the object lives on while other handles or a running
// wait still hold it. False (ERROR_INVALID_HANDLE) for an unknown handle.
bool CloseHandle(HANDLE handle) noexcept;

// A second handle to the same object (DuplicateHandle within the process).
// Null (ERROR_INVALID_HANDLE) for an unknown handle.
HANDLE DuplicateHandle(HANDLE handle) noexcept;

// Unnamed event with default security. Null (last error set) on failure.
HANDLE CreateEvent(bool manualReset, bool initialState) noexcept;
bool SetEvent(HANDLE event) noexcept;
bool ResetEvent(HANDLE event) noexcept;

// Returns WAIT_OBJECT_0 when the object is signalled (consuming an auto-reset
// event's signal or one count of a semaphore), WAIT_TIMEOUT when the time ran
// out, WAIT_FAILED (last error set) for a bad handle. INFINITE waits forever.
// A thread handle is signalled once its function has returned.
std::uint32_t WaitForSingleObject(HANDLE handle, std::uint32_t milliseconds) noexcept;

// Waits for any (waitAll false: returns WAIT_OBJECT_0 + index of the first
// signalled one, lowest index first) or all of the handles at once (waitAll
// true: returns WAIT_OBJECT_0, every object consumed together). count must be
// 1..MAXIMUM_WAIT_OBJECTS, else WAIT_FAILED with ERROR_INVALID_PARAMETER.
std::uint32_t WaitForMultipleObjects(std::uint32_t count, const HANDLE* handles, bool waitAll,
                                     std::uint32_t milliseconds) noexcept;

}  // namespace Platform
