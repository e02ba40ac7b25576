/*
 * Turns the identity a process is to run under into account text: the token given, or one from a
 * fresh logon, is resolved through its user SID.
 */
#include "platform/linux/process/process_identity.h"

#include "platform/security/accounts.h"
#include "platform/machine/machine_text.h"

namespace Platform::Detail {

bool ResolveProcessIdentity(const ProcessIdentity& identity, std::string& account) {
  account.clear();
  TokenRef token = identity.token;
  if (!identity.user.empty()) {
    if (!LogonUser(identity.user, identity.domain.c_str(), identity.password, token)) return false;
  }
  // With neither a user nor a token this succeeds and leaves account empty.
  if (!token) return true;
  AccountName name;
  if (!LookupAccountSid(nullptr, token->User(), name)) return false;
  account = Utf16UnitsToUtf8(name.domain.empty() ? name.name : name.domain + L"\\" + name.name);
  return true;
}

}  // namespace Platform::Detail
