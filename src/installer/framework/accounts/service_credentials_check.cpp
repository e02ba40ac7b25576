/*
 * Decides whether a custom account can be used for services and returns the verdict as an error
 * object, empty for yes. The login is resolved to a user and domain, the account is looked up, a
 * logon with the password is tried, and the membership of the token is tested when the caller asks
 * for it. The first step that fails supplies the answer, and a Common::Error thrown on the way is
 * returned in the same form.
 */
#include "installer/framework/accounts/service_credentials_check.h"

#include "core/i18n/catalog.h"
#include "core/security/accounts_names.h"
#include "core/security/accounts_token.h"
#include "core/strings/format.h"
#include "platform/security/accounts.h"
#include "platform/system/last_error.h"

namespace OrvaInstaller {
namespace {

namespace Win32 = Platform::Win32;

Common::Error MakeServiceAccountError(Common::ErrorLocation location, std::uint32_t code, Common::MessageKey text) {
  return Common::Error(location, code, Common::GetLocalizedString(text));
}

// The cause is attached when it is set: a declined question passes an empty error and gives a
// plain cancellation, while a failed question keeps its reason.
Common::Error MakeCanceledError(const Common::Error& cause) {
  Common::Error error =
      MakeServiceAccountError(COMMON_ERROR_LOCATION, kServiceAccountCanceledCode, Common::Msg::OperationCanceled);
  if (cause.IsSet()) error.SetCause(cause);
  return error;
}

Common::MessageKey LogonRefusalText(std::uint32_t windowsError) {
  switch (windowsError) {
    case Win32::ERROR_LOGON_FAILURE: return Common::Msg::ServiceAccountPasswordIncorrect;
    case Win32::ERROR_ACCOUNT_RESTRICTION: return Common::Msg::ServiceAccountLimitedEmptyPassword;
    case Win32::ERROR_ACCOUNT_DISABLED: return Common::Msg::ServiceAccountDisabled;
    case Win32::ERROR_PASSWORD_MUST_CHANGE: return Common::Msg::ServiceAccountPasswordMustChange;
    case Win32::ERROR_ACCOUNT_LOCKED_OUT: return Common::Msg::ServiceAccountLockedOut;
    default: return Common::Msg::ServiceAccountIncorrect;
  }
}

// The administrator question; a failure to ask or to answer is a cancellation.
Common::Error ConfirmNonAdministrator(const Platform::TokenRef& token,
                                      const std::shared_ptr<AdministratorRequiredCallback>& callback) {
  try {
    // A Common::Error from the membership test or the callback lands in the handler below and
    // becomes the cause of the cancellation. A null callback is tested before the call and falls
    // through to the plain cancellation.
    if (IsAdministrator(token)) return {};
    if (callback && callback->ConfirmNonAdministratorAccount()) return {};
    return MakeCanceledError({});
  } catch (const Common::Error& error) {
    return MakeCanceledError(error);
  }
}

}  // namespace

Common::Error MakeLogonRefusedError(std::uint32_t windowsError) {
  if (windowsError == Win32::ERROR_LOGON_TYPE_NOT_GRANTED) return {};
  // Two errors are built: the base keeps the general text and the Windows code, the outer one has
  // the text chosen for that code. ERROR_ACCOUNT_DISABLED, for instance, gives
  // kServiceAccountRefusedCode with the ServiceAccountDisabled text, caused by
  // kServiceAccountIncorrectCode.
  Common::Error base =
      MakeServiceAccountError(COMMON_ERROR_LOCATION, kServiceAccountIncorrectCode, Common::Msg::ServiceAccountIncorrect);
  base.AddWindowsError(windowsError);
  Common::Error error =
      MakeServiceAccountError(COMMON_ERROR_LOCATION, kServiceAccountRefusedCode, LogonRefusalText(windowsError));
  error.SetCause(base);
  return error;
}

Common::Error CheckLogon(const std::wstring& user, const std::wstring& domain, const std::wstring& password,
                         Platform::TokenRef& token) {
  token.reset();
  if (Platform::LogonUser(user, domain.c_str(), password, token)) return {};
  token.reset();
  return MakeLogonRefusedError(Platform::GetLastError());
}

bool IsAdministrator(const Platform::TokenRef& token) {
  const Platform::Sid administrators = Platform::CreateWellKnownSid(Platform::WellKnownSid::BuiltinAdministrators);
  bool member = false;
  if (!Platform::CheckTokenMembership(token, administrators, member)) {
    // Raised rather than returned as false, because false is a real answer that leads to the
    // question for the user.
    Common::Error error = MakeServiceAccountError(COMMON_ERROR_LOCATION, kAdministratorMembershipUnknownCode,
                                                  Common::Msg::ServiceAccountAdministratorUnknown);
    error.AddWindowsError(Platform::GetLastError());
    throw error;
  }
  return member;
}

Common::Error CheckCredentialsForService(const Credentials& credentials,
                                         const std::shared_ptr<AdministratorRequiredCallback>& callback,
                                         bool checkAdministrator) {
  try {
    std::wstring fullName, user, domain;
    Windows::ResolveAccountName(credentials.login, fullName, user, domain, true);
    // Looked up before the logon so that a missing account gets its own text with the login as
    // given, not the text of a refused logon.
    if (!Windows::GetAccountSid(domain.c_str(), user.c_str())) {
      const std::wstring text =
          Common::Format(Common::GetLocalizedString(Common::Msg::ServiceAccountDoesNotExist), credentials.login);
      return Common::Error(COMMON_ERROR_LOCATION, kServiceAccountMissingCode, text.c_str());
    }
    Platform::TokenRef token;
    if (Common::Error refused = CheckLogon(user, domain, credentials.password, token); refused.IsSet()) return refused;
    if (!checkAdministrator) return {};
    return ConfirmNonAdministrator(token, callback);
  } catch (const Common::Error& error) {
    return error;
  }
}

}  // namespace OrvaInstaller
