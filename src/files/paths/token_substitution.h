#pragma once

// Directories that work under other credentials: the "SPWD" request turns an
// account and password into a logon token that the directory (and every
// directory opened from it) keeps; each of its system calls then runs in a
// scope that impersonates the token on the calling thread and restores the
// thread's earlier identity at the end. Scopes nest.

#include "core/error/error.h"
#include "platform/security/token.h"

#include <string>

// Shared by a directory and the directories opened from it; empty when the
// directory works under the thread's own identity.
using SubstituteToken = Platform::TokenRef;

namespace SubstToken {

// Logs the account on ("DOMAIN\user", ".\user", or "user" for the local
// machine). Failure: "Invalid file handle." (0x40025) with the Windows error
// as the cause, and the holder keeps its token.
Common::Error CreateLogonToken(const std::wstring& account, const std::wstring& password, SubstituteToken& holder);

}  // namespace SubstToken

class TokenSubstitutionExecutor {
 public:
  TokenSubstitutionExecutor() = default;
  TokenSubstitutionExecutor(const TokenSubstitutionExecutor&) = delete;
  TokenSubstitutionExecutor& operator=(const TokenSubstitutionExecutor&) = delete;
  // Restores the thread as it was before Impersonate.
  ~TokenSubstitutionExecutor();

  // Saves the thread's token and impersonates `token`. Failure: "Access to
  // the file is denied." (0x40014) with the Windows error as the cause.
  Common::Error Impersonate(const SubstituteToken& token);

 private:
  enum class Saved { kNothing, kProcessIdentity, kThreadToken };
  Saved saved_ = Saved::kNothing;
  Platform::TokenRef previous_;
};

// Starts a scope for the token: the outcome is the empty error without a
// token or when impersonating worked, else the failure; callers make their
// system call only when the outcome holds no error.
inline void BeginTokenSubstitution(TokenSubstitutionExecutor& scope, const SubstituteToken& token,
                                   Common::Error& outcome) {
  outcome = token ? scope.Impersonate(token) : Common::Error();
}
