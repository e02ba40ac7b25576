/*
 * Switches the calling thread to another identity in the constructor and back in the destructor.
 * The thread's earlier token is saved in previous_ first, then the thread reverts to the process,
 * then the new token is applied if there is one. Errors while entering are traced and thrown;
 * errors while leaving are only traced.
 */
#include "core/security/security_context.h"

#include "core/error/error.h"
#include "core/error/trace.h"
#include "platform/system/last_error.h"

namespace Windows {
namespace {

// windowsError is a parameter so that the last error is read before FromCode runs.
Common::Error MakeError(Common::ErrorLocation location, std::uint32_t code, std::uint32_t windowsError) {
  Common::Error error = Common::Error::FromCode(location, code);
  error.AddWindowsError(windowsError);
  return error;
}

[[noreturn]] void Raise(Common::Error error) {
  Common::TraceError(Common::TRACE_LEVEL_DEBUG, error);
  throw error;
}

}  // namespace

SecurityContext::SecurityContext(const Platform::TokenRef& token, std::uint32_t) {
  previous_ = Platform::OpenThreadToken();
  // No token with ERROR_NO_TOKEN is the normal case of a thread that isn't impersonating;
  // previous_ then stays null and nothing is re-applied later.
  if (!previous_ && Platform::GetLastError() != Platform::Win32::ERROR_NO_TOKEN) {
    Raise(MakeError(COMMON_ERROR_LOCATION, kSecurityTokenOpenFailed, Platform::GetLastError()));
  }
  if (!Platform::RevertToSelf()) {
    Raise(MakeError(COMMON_ERROR_LOCATION, kSecurityRevertFailed, Platform::GetLastError()));
  }
  if (token && !Platform::ImpersonateLoggedOnUser(token)) {
    // Kept before the restore below, which can overwrite the last error. The restore has to be
    // done here because the destructor doesn't run for an object whose constructor throws.
    std::uint32_t first = Platform::GetLastError();
    if (previous_ && !Platform::ImpersonateLoggedOnUser(previous_)) {
      Common::TraceError(Common::TRACE_LEVEL_DEBUG,
                         MakeError(COMMON_ERROR_LOCATION, kSecurityImpersonateFailed,
                                   Platform::GetLastError()));
    }
    Raise(MakeError(COMMON_ERROR_LOCATION, kSecurityImpersonateFailed, first));
  }
}

// Throwing from a destructor would end the process, so failures go to the trace.
SecurityContext::~SecurityContext() {
  if (!Platform::RevertToSelf()) {
    Common::TraceError(Common::TRACE_LEVEL_DEBUG,
                       MakeError(COMMON_ERROR_LOCATION, kSecurityRevertFailed, Platform::GetLastError()));
  }
  if (previous_ && !Platform::ImpersonateLoggedOnUser(previous_)) {
    Common::TraceError(Common::TRACE_LEVEL_DEBUG,
                       MakeError(COMMON_ERROR_LOCATION, kSecurityImpersonateFailed,
                                 Platform::GetLastError()));
  }
}

}  // namespace Windows
