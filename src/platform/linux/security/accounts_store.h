#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/security/accounts.h"
#include "platform/linux/database/machine_db.h"
#include "platform/machine/machine_profile.h"
#include "platform/security/token.h"

// The accounts tables of the machine database and what is built from them.
namespace Platform::AccountsStore {

struct Account {
  Sid sid;
  std::wstring name;
  std::wstring domain;
  SidNameUse use = SidNameUse::User;
  bool disabled = false;
};

void RequireSchema(MachineDb& db);

void Add(MachineDb& db, const Account& account);
void AddMember(MachineDb& db, const Sid& group, const Sid& member);
void AddRight(MachineDb& db, const Sid& sid, std::wstring_view privilege);

std::optional<Account> FindBySid(MachineDb& db, const Sid& sid);
// Every account of that name (names compare without case), any domain.
std::vector<Account> FindByName(MachineDb& db, std::wstring_view name);
// Every account, in the order they were added.
std::vector<Account> All(MachineDb& db);
std::vector<Sid> DirectGroups(MachineDb& db, const Sid& member);
std::vector<std::wstring> Rights(MachineDb& db, const Sid& sid);

void SetPasswordHash(MachineDb& db, const Sid& sid, const std::string& hash);
std::optional<std::string> PasswordHash(MachineDb& db, const Sid& sid);

// A salted PBKDF2-HMAC-SHA256 record of the password, and its check.
std::string HashPassword(const std::wstring& password);
bool VerifyPassword(const std::wstring& password, const std::string& record);

// The accounts of a new machine from its profile; the session user is kept
// in the machine setting "session_user".
void Seed(MachineDb& db, const MachineProfile& profile);

// The token of a user: its groups (memberships followed through, plus the
// groups of an interactive logon) and the rights of all of them.
TokenRef BuildToken(MachineDb& db, const Sid& user);

}  // namespace Platform::AccountsStore

namespace Platform {
// The process token: the token of the machine's session user.
TokenRef BuildSessionToken(MachineDb& db);
}  // namespace Platform
