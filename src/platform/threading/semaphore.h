#pragma once
#include <cstdint>

#include "platform/threading/event.h"

// Unnamed counting semaphores (CreateSemaphore / ReleaseSemaphore). Waiting is
// WaitForSingleObject / WaitForMultipleObjects of platform/threading/event.h, which takes
// one count per successful wait.
namespace Platform {

namespace Win32 {
inline constexpr std::uint32_t ERROR_TOO_MANY_POSTS = 298;
}  // namespace Win32

// Null with ERROR_INVALID_PARAMETER when maximum < 1 or initial is outside
// 0..maximum.
HANDLE CreateSemaphore(std::int32_t initialCount, std::int32_t maximumCount) noexcept;

// Adds count (> 0) to the semaphore. When that would pass the maximum nothing
// changes and the answer is false with ERROR_TOO_MANY_POSTS. previousCount,
// when given, receives the count before the release.
bool ReleaseSemaphore(HANDLE semaphore, std::int32_t count, std::int32_t* previousCount) noexcept;

}  // namespace Platform
