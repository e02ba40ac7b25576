#pragma once
#include <cstdint>

#include "platform/threading/event.h"

// Real threads behind Win32-shaped handles (_beginthreadex, GetExitCodeThread,
// thread priorities, GetCurrentThread). A thread handle is a kernel object of
// platform/threading/event.h: it is signalled once the thread's function has returned,
// and CloseHandle drops it without affecting the thread.
//
// Threads are never killed or suspended from outside: TerminateThread,
// SuspendThread and ResumeThread answer failure with ERROR_NOT_SUPPORTED, and
// callers stop their workers cooperatively.
namespace Platform {

namespace Win32 {
inline constexpr std::uint32_t STILL_ACTIVE = 259;
inline constexpr int THREAD_PRIORITY_IDLE = -15;
inline constexpr int THREAD_PRIORITY_LOWEST = -2;
inline constexpr int THREAD_PRIORITY_BELOW_NORMAL = -1;
inline constexpr int THREAD_PRIORITY_NORMAL = 0;
inline constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 1;
inline constexpr int THREAD_PRIORITY_HIGHEST = 2;
inline constexpr int THREAD_PRIORITY_TIME_CRITICAL = 15;
inline constexpr int THREAD_PRIORITY_ERROR_RETURN = 0x7FFFFFFF;
}  // namespace Win32

using ThreadStartRoutine = std::uint32_t (*)(void* argument);

// Starts a thread running routine(argument) at once, as _beginthreadex does.
// stackSize 0 takes the default; other sizes are rounded up to what the system
// accepts. Returns the thread's handle and its id in threadId (when given);
// on failure null, with errno (EAGAIN when the system has no resources for
// another thread, EINVAL for a null routine) and the last error set.
HANDLE BeginThreadEx(std::uint32_t stackSize, ThreadStartRoutine routine, void* argument,
                     std::uint32_t* threadId) noexcept;

// The calling thread's id: never 0, unique among running threads.
std::uint32_t GetCurrentThreadId() noexcept;

// A pseudo-handle meaning "the calling thread" for the functions below;
// DuplicateHandle (platform/threading/event.h) turns it into a real handle. Closing it
// does nothing.
HANDLE GetCurrentThread() noexcept;

// The id of the thread behind the handle; 0 (ERROR_INVALID_HANDLE) when it is
// not a thread handle.
std::uint32_t GetThreadId(HANDLE thread) noexcept;

// STILL_ACTIVE while the function runs, then its return value.
bool GetExitCodeThread(HANDLE thread, std::uint32_t* exitCode) noexcept;

// Priorities are kept as data of the thread (the scheduler is not asked):
// any value from THREAD_PRIORITY_IDLE to THREAD_PRIORITY_TIME_CRITICAL is
// accepted, others fail with ERROR_INVALID_PARAMETER. A new thread is normal.
bool SetThreadPriority(HANDLE thread, int priority) noexcept;
// THREAD_PRIORITY_ERROR_RETURN (last error set) for a bad handle.
int GetThreadPriority(HANDLE thread) noexcept;

// Always false / (DWORD)-1 with ERROR_NOT_SUPPORTED (see above).
bool TerminateThread(HANDLE thread, std::uint32_t exitCode) noexcept;
std::uint32_t SuspendThread(HANDLE thread) noexcept;
std::uint32_t ResumeThread(HANDLE thread) noexcept;

// Sleeps the calling thread; 0 only yields the processor.
void Sleep(std::uint32_t milliseconds) noexcept;

// While errnoValue is not 0, BeginThreadEx fails with it as if the system had
// refused the thread; 0 restores normal starts.
void SetThreadStartFailureForTesting(int errnoValue) noexcept;

}  // namespace Platform
