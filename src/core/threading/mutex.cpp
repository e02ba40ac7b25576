/*
 * Wraps a critical section and compares its recorded owner with what the caller's step requires,
 * reporting a mismatch and then carrying on.
 */
#include "core/threading/mutex.h"

#include "core/error/safe_assert.h"
#include "core/threading/thread_id.h"

namespace Common {

Mutex::Mutex() noexcept { Platform::InitializeCriticalSection(MUTEX_DATA); }

Mutex::~Mutex() {
  if (Platform::GetCriticalSectionOwner(MUTEX_DATA) != 0)
    ReportAssertionFailure("MUTEX_DATA.OwningThread == 0 || (GetVersion() & 0x80000000)", __FILE__, __LINE__);
  Platform::DeleteCriticalSection(MUTEX_DATA);
}

void Mutex::Lock() noexcept { Platform::EnterCriticalSection(MUTEX_DATA); }

void Mutex::Unlock() noexcept {
  // Checked before the release, because afterwards the section may have no owner or a new one.
  // After nested locks the thread stays owner until its last release.
  if (Platform::GetCriticalSectionOwner(MUTEX_DATA) != GetCurrentThreadId())
    ReportAssertionFailure(
        "*reinterpret_cast<DWORD*>(&MUTEX_DATA.OwningThread) == GetCurrentThreadId() || (GetVersion() & 0x80000000)",
        __FILE__, __LINE__);
  Platform::LeaveCriticalSection(MUTEX_DATA);
}

}  // namespace Common
