#pragma once

// The check a logon-account page makes before it accepts a custom account for
// the agent's services: the account exists, the password logs it on, and,
// where the component prefers an administrator, the user agrees to go on with
// an account that is not one. Every outcome is an answer (an empty error on
// success, else the error whose text the page shows); nothing is thrown and
// nothing is logged, since the answer names the account and the page shows it.

#include <cstdint>
#include <memory>
#include <string>

#include "core/error/error.h"
#include "installer/framework/accounts/account.h"
#include "platform/security/token.h"

namespace OrvaInstaller {

// "The specified account '{0}' does not exist. ..."
inline constexpr std::uint32_t kServiceAccountMissingCode = 0x00627531;
// The base of every refused logon, carrying the Windows error.
inline constexpr std::uint32_t kServiceAccountIncorrectCode = 0x00627532;
// A refused logon as the page shows it; its cause is the base error.
inline constexpr std::uint32_t kServiceAccountRefusedCode = 0x00627535;
// The user declined a non-administrator, or the question failed ("Canceled").
inline constexpr std::uint32_t kServiceAccountCanceledCode = 0x00627539;
inline constexpr std::uint32_t kAdministratorMembershipUnknownCode = 0x0062753E;

// The wizard's question whether to continue with an account that is not an
// administrator; it may raise Common::Error.
class AdministratorRequiredCallback {
 public:
  AdministratorRequiredCallback() = default;
  AdministratorRequiredCallback(const AdministratorRequiredCallback&) = delete;
  AdministratorRequiredCallback& operator=(const AdministratorRequiredCallback&) = delete;
  // Virtual on purpose: pages hold the wizard's query through this interface
  // and the last of them may be the one that destroys it.
  virtual ~AdministratorRequiredCallback() = default;

  // True to go on with the account.
  virtual bool ConfirmNonAdministratorAccount() = 0;
};

// The login is "domain\user", "user@domain" or a bare user (the current
// user's domain then). The callback is asked only when checkAdministrator is
// set and the account is not an administrator; a null callback counts as
// declining.
Common::Error CheckCredentialsForService(const Credentials& credentials,
                                         const std::shared_ptr<AdministratorRequiredCallback>& callback,
                                         bool checkAdministrator);

// A network logon of the account. On success `token` is the account's token,
// or null when the account may not log on over the network (it exists and
// the password is right, which is all the check needs).
Common::Error CheckLogon(const std::wstring& user, const std::wstring& domain, const std::wstring& password,
                         Platform::TokenRef& token);

// The answer to a logon refused with that Windows error.
Common::Error MakeLogonRefusedError(std::uint32_t windowsError);

// Whether the token (null: the calling thread's own) is in
// BUILTIN\Administrators; raises 0x0062753E with the Windows error when that
// cannot be determined.
bool IsAdministrator(const Platform::TokenRef& token);

}  // namespace OrvaInstaller
