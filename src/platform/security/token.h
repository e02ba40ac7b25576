#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system/last_error.h"
#include "platform/security/sid.h"

// Access tokens of the emulated machine: data only (no real setuid). The
// process token is the machine's session user with its groups and
// privileges; a thread may impersonate another token (a logon result or a
// copy of the process token). Access checks use the thread's token when it
// impersonates, else the process token.
namespace Platform {

namespace Win32 {
inline constexpr std::uint32_t ERROR_NO_TOKEN = 1008;
inline constexpr std::uint32_t ERROR_NOT_ALL_ASSIGNED = 1300;
inline constexpr std::uint32_t ERROR_NO_SUCH_PRIVILEGE = 1313;
inline constexpr std::uint32_t ERROR_PRIVILEGE_NOT_HELD = 1314;

inline constexpr std::uint32_t SE_GROUP_MANDATORY = 0x1;
inline constexpr std::uint32_t SE_GROUP_ENABLED_BY_DEFAULT = 0x2;
inline constexpr std::uint32_t SE_GROUP_ENABLED = 0x4;
inline constexpr std::uint32_t SE_GROUP_OWNER = 0x8;
inline constexpr std::uint32_t SE_GROUP_USE_FOR_DENY_ONLY = 0x10;

inline constexpr std::uint32_t SE_PRIVILEGE_ENABLED_BY_DEFAULT = 0x1;
inline constexpr std::uint32_t SE_PRIVILEGE_ENABLED = 0x2;
inline constexpr std::uint32_t SE_PRIVILEGE_REMOVED = 0x4;
}  // namespace Win32

struct SidAndAttributes {
  Sid sid;
  std::uint32_t attributes = 0;
};

struct TokenPrivilege {
  std::uint64_t luid = 0;
  std::uint32_t attributes = 0;
};

// LookupPrivilegeValue / LookupPrivilegeName over the system's privilege
// names ("SeShutdownPrivilege", ...; names compare without case). False with
// ERROR_NO_SUCH_PRIVILEGE for an unknown name or value.
bool LookupPrivilegeValue(std::wstring_view name, std::uint64_t& luid);
bool LookupPrivilegeName(std::uint64_t luid, std::wstring& name);

class AccessToken {
 public:
  AccessToken(Sid user, std::vector<SidAndAttributes> groups,
              std::vector<TokenPrivilege> privileges, Sid defaultOwner);
  // A copy with its own privilege states (DuplicateToken).
  std::shared_ptr<AccessToken> Duplicate() const;

  // Unique to this token in the process and never reused, so it tells two
  // tokens apart even when one is made at the address of another.
  std::uint64_t Id() const noexcept { return id_; }
  const Sid& User() const noexcept { return user_; }
  const std::vector<SidAndAttributes>& Groups() const noexcept { return groups_; }
  // Owner given to objects this token creates.
  const Sid& DefaultOwner() const noexcept { return defaultOwner_; }

  std::vector<TokenPrivilege> Privileges() const;
  bool HoldsPrivilege(std::uint64_t luid) const;
  bool IsPrivilegeEnabled(std::uint64_t luid) const;
  // Sets or clears SE_PRIVILEGE_ENABLED; false when the token does not hold
  // the privilege (nothing changes).
  bool SetPrivilegeEnabled(std::uint64_t luid, bool enable);

  // The user and groups never change after construction: only privileges do.
  // The user or an enabled group that is not deny-only (CheckTokenMembership).
  bool IsMember(const Sid& sid) const;
  // The user or any group, deny-only ones included: the SIDs that deny ACEs match.
  bool MatchesForDeny(const Sid& sid) const;

 private:
  std::uint64_t id_;
  Sid user_;
  std::vector<SidAndAttributes> groups_;
  Sid defaultOwner_;
  mutable std::mutex mutex_;
  std::vector<TokenPrivilege> privileges_;
};

using TokenRef = std::shared_ptr<AccessToken>;

// The process token; null (last error set) when the machine cannot be read.
// Rebuilt when the machine root changes.
TokenRef OpenProcessToken();

// The calling thread's impersonation token; null with ERROR_NO_TOKEN when the
// thread runs as the process.
TokenRef OpenThreadToken();

// The token access checks use: the thread's token, else the process token.
TokenRef GetEffectiveToken();

// The effective token without a reference or a lock, for checks made often:
// the thread's token while it impersonates, else the process token as this
// thread last took it for the current machine root. Valid on the calling
// thread until it impersonates, reverts or the machine root changes. Null
// (last error set) when no token can be had.
const AccessToken* EffectiveTokenOfThread();

// Makes the calling thread impersonate token (null: ERROR_INVALID_HANDLE).
bool ImpersonateLoggedOnUser(const TokenRef& token);
// Ends the calling thread's impersonation; always succeeds.
bool RevertToSelf();

// CheckTokenMembership: token null means the effective token. False with the
// last error set when no token can be had.
bool CheckTokenMembership(const TokenRef& token, const Sid& sid, bool& isMember);

// AdjustTokenPrivileges for one privilege (attributes SE_PRIVILEGE_ENABLED or
// 0). Returns true; the last error is 0 when the privilege was adjusted and
// ERROR_NOT_ALL_ASSIGNED when the token does not hold it. False with
// ERROR_INVALID_HANDLE for a null token.
bool AdjustTokenPrivileges(const TokenRef& token, std::uint64_t luid, std::uint32_t attributes);

}  // namespace Platform
