/*
 * Wraps a platform semaphore handle and turns each failed call into an exception with its own code
 * and the Windows error.
 */
#include "core/threading/semaphore.h"

#include "core/error/error.h"
#include "platform/system/last_error.h"
#include "platform/threading/semaphore.h"

namespace {

constexpr std::int32_t kMaximumCount = 0x7fffffff;
constexpr std::uint32_t kCreateFailed = 20;
constexpr std::uint32_t kSignalFailed = 21;
constexpr std::uint32_t kWaitFailed = 22;

[[noreturn]] void ThrowWithWindowsError(Common::ErrorLocation location, std::uint32_t code) {
  // Read first, before building the exception can make calls that overwrite the thread's last
  // error.
  const auto windowsError = Platform::GetLastError();
  throw Common::Error::FromCode(location, code).AddWindowsError(windowsError);
}

}  // namespace

Semaphore::Semaphore(std::int32_t initialCount) : Handle(Platform::CreateSemaphore(initialCount, kMaximumCount)) {
  // A throw here means the destructor does not run, so a null handle is never closed.
  if (!Handle) ThrowWithWindowsError(COMMON_ERROR_LOCATION, kCreateFailed);
}

Semaphore::~Semaphore() { Platform::CloseHandle(Handle); }

void Semaphore::Signal() { Signal(1); }

void Semaphore::Signal(std::uint32_t count) {
  // Windows refuses a release of zero, which would otherwise be thrown as a failure.
  if (count == 0) return;
  // A count past the maximum turns negative here and is refused as invalid.
  if (!Platform::ReleaseSemaphore(Handle, static_cast<std::int32_t>(count), nullptr))
    ThrowWithWindowsError(COMMON_ERROR_LOCATION, kSignalFailed);
}

void Semaphore::Wait() {
  // The wait has no time limit, so a result other than WAIT_OBJECT_0 is treated as a failure and
  // no count is taken to be held.
  if (Platform::WaitForSingleObject(Handle, Platform::Win32::INFINITE) != Platform::Win32::WAIT_OBJECT_0)
    ThrowWithWindowsError(COMMON_ERROR_LOCATION, kWaitFailed);
}
