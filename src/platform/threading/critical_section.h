#pragma once
#include <condition_variable>
#include <cstdint>
#include <mutex>

// Recursive locks that know their owner, like Win32 critical sections.
// Unlike a std::recursive_mutex, a leave by a thread that is not the owner is
// defined (it releases one level, as Windows does), so callers can report such
// misuse and still go on.
namespace Platform {

class CRITICAL_SECTION {
 public:
  CRITICAL_SECTION() = default;
  CRITICAL_SECTION(const CRITICAL_SECTION&) = delete;
  CRITICAL_SECTION& operator=(const CRITICAL_SECTION&) = delete;

 private:
  friend void EnterCriticalSection(CRITICAL_SECTION&) noexcept;
  friend bool TryEnterCriticalSection(CRITICAL_SECTION&) noexcept;
  friend void LeaveCriticalSection(CRITICAL_SECTION&) noexcept;
  friend std::uint32_t GetCriticalSectionOwner(const CRITICAL_SECTION&) noexcept;
  friend void InitializeCriticalSection(CRITICAL_SECTION&) noexcept;

  mutable std::mutex Guard;
  std::condition_variable Released;
  std::uint32_t OwningThread = 0;
  std::int32_t RecursionCount = 0;
};

// Resets the section to free (a fresh object already is).
void InitializeCriticalSection(CRITICAL_SECTION& section) noexcept;
// Nothing to release on Linux; kept so callers keep the Win32 pairing.
void DeleteCriticalSection(CRITICAL_SECTION& section) noexcept;

void EnterCriticalSection(CRITICAL_SECTION& section) noexcept;
bool TryEnterCriticalSection(CRITICAL_SECTION& section) noexcept;
// Releases one level; at the last level the section becomes free. A leave of
// a free section does nothing.
void LeaveCriticalSection(CRITICAL_SECTION& section) noexcept;

// The owning thread's id (GetCurrentThreadId), 0 when free.
std::uint32_t GetCriticalSectionOwner(const CRITICAL_SECTION& section) noexcept;

}  // namespace Platform
