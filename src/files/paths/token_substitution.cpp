/*
 * Logs an account on and lends its token to the calling thread for the life of a scope object.
 * Impersonate records the earlier identity before changing it, and the destructor, which has to
 * run on the same thread, puts it back even when impersonating failed.
 */
#include "files/paths/token_substitution.h"

#include "core/fileobj/file_object_errors.h"
#include "platform/security/accounts.h"

namespace SubstToken {

Common::Error CreateLogonToken(const std::wstring& account, const std::wstring& password, SubstituteToken& holder) {
  const std::size_t slash = account.find(L'\\');
  const std::wstring domain = slash == std::wstring::npos ? std::wstring() : account.substr(0, slash);
  const std::wstring user = slash == std::wstring::npos ? account : account.substr(slash + 1);
  Platform::TokenRef token;
  // The domain is passed as null when there is no backslash or nothing stands before it.
  if (!Platform::LogonUser(user, domain.empty() ? nullptr : domain.c_str(), password, token)) {
    const std::uint32_t windowsError = Platform::GetLastError();
    return FileError::Make(COMMON_ERROR_LOCATION, FileError::kInvalidHandle).AddWindowsError(windowsError);
  }
  holder = std::move(token);
  return {};
}

}  // namespace SubstToken

TokenSubstitutionExecutor::~TokenSubstitutionExecutor() {
  if (saved_ == Saved::kNothing) return;
  Platform::RevertToSelf();
  if (saved_ == Saved::kThreadToken) Platform::ImpersonateLoggedOnUser(previous_);
}

Common::Error TokenSubstitutionExecutor::Impersonate(const SubstituteToken& token) {
  // In a nested scope this is the outer scope's token. Call Impersonate once per object: a second
  // call would record the substitute token as the earlier identity.
  previous_ = Platform::OpenThreadToken();
  if (previous_) {
    saved_ = Saved::kThreadToken;
  } else if (Platform::GetLastError() == Platform::Win32::ERROR_NO_TOKEN) {
    saved_ = Saved::kProcessIdentity;
  } else {
    const std::uint32_t windowsError = Platform::GetLastError();
    return FileError::Make(COMMON_ERROR_LOCATION, FileError::kAccessDenied).AddWindowsError(windowsError);
  }
  Platform::RevertToSelf();
  // After a failure here the thread runs as the process until the destructor restores it.
  if (!Platform::ImpersonateLoggedOnUser(token)) {
    const std::uint32_t windowsError = Platform::GetLastError();
    return FileError::Make(COMMON_ERROR_LOCATION, FileError::kAccessDenied).AddWindowsError(windowsError);
  }
  return {};
}
