/*
 * Implements access tokens and picks the one that applies to the calling thread. A token in the
 * thread's slot wins; otherwise the process token is used, which is built on demand from the
 * machine database and kept until the machine root's generation changes. It is cached twice, once
 * for the process behind a mutex and once per thread without one. Of a token's contents the
 * methods change only the privileges, under the token's own mutex.
 */
#include "platform/security/token.h"

#include <algorithm>
#include <atomic>
#include <new>

#include "platform/system/last_error.h"
#include "platform/linux/security/accounts_store.h"
#include "platform/linux/database/machine_db.h"
#include "platform/machine/machine_fold.h"
#include "platform/machine/machine_root.h"
#include "platform/security/thread_token.h"

namespace Platform {
namespace {

// The system's privilege values (their LUIDs keep Windows' numbers).
constexpr const wchar_t* kPrivilegeNames[] = {
    L"SeCreateTokenPrivilege",          L"SeAssignPrimaryTokenPrivilege",
    L"SeLockMemoryPrivilege",           L"SeIncreaseQuotaPrivilege",
    L"SeMachineAccountPrivilege",       L"SeTcbPrivilege",
    L"SeSecurityPrivilege",             L"SeTakeOwnershipPrivilege",
    L"SeLoadDriverPrivilege",           L"SeSystemProfilePrivilege",
    L"SeSystemtimePrivilege",           L"SeProfileSingleProcessPrivilege",
    L"SeIncreaseBasePriorityPrivilege", L"SeCreatePagefilePrivilege",
    L"SeCreatePermanentPrivilege",      L"SeBackupPrivilege",
    L"SeRestorePrivilege",              L"SeShutdownPrivilege",
    L"SeDebugPrivilege",                L"SeAuditPrivilege",
    L"SeSystemEnvironmentPrivilege",    L"SeChangeNotifyPrivilege",
    L"SeRemoteShutdownPrivilege",       L"SeUndockPrivilege",
    L"SeSyncAgentPrivilege",            L"SeEnableDelegationPrivilege",
    L"SeManageVolumePrivilege",         L"SeImpersonatePrivilege",
    L"SeCreateGlobalPrivilege",         L"SeTrustedCredManAccessPrivilege",
    L"SeRelabelPrivilege",              L"SeIncreaseWorkingSetPrivilege",
    L"SeTimeZonePrivilege",             L"SeCreateSymbolicLinkPrivilege",
    L"SeDelegateSessionUserImpersonatePrivilege",
};
// A privilege's LUID is its index in the table plus this, so SeDebugPrivilege at index 18 is 20. A
// name put in the middle would shift all those after it.
constexpr std::uint64_t kFirstPrivilegeLuid = 2;

// Shared by all threads; the mutex guards both the token and the generation it was built for.
struct ProcessTokenCache {
  std::mutex mutex;
  std::uint64_t generation = ~std::uint64_t{0};
  TokenRef token;
};
// A local static is built on first use, and the language makes that safe when several threads
// arrive together.
ProcessTokenCache& Cache() {
  static ProcessTokenCache cache;
  return cache;
}

// The process token as this thread took it last, and for which root.
struct ThreadProcessToken {
  TokenRef token;
  std::uint64_t generation = 0;
};
// Spares EffectiveTokenOfThread the shared mutex as long as the generation stays the same.
thread_local ThreadProcessToken tProcessToken;

// Ids start at 1. Relaxed order is enough, since the ids only have to differ and order no other
// data.
std::uint64_t NewTokenId() noexcept {
  static std::atomic<std::uint64_t> last{0};
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

}  // namespace

bool LookupPrivilegeValue(std::wstring_view name, std::uint64_t& luid) {
  // Both sides are folded, so the case of the name does not matter.
  const std::wstring folded = FoldNameCase(name);
  for (std::size_t i = 0; i < std::size(kPrivilegeNames); ++i) {
    if (FoldNameCase(kPrivilegeNames[i]) == folded) {
      luid = kFirstPrivilegeLuid + i;
      return true;
    }
  }
  SetLastError(Win32::ERROR_NO_SUCH_PRIVILEGE);
  return false;
}

bool LookupPrivilegeName(std::uint64_t luid, std::wstring& name) {
  // The 35 names make 2 to 36 the valid range.
  if (luid < kFirstPrivilegeLuid || luid - kFirstPrivilegeLuid >= std::size(kPrivilegeNames)) {
    SetLastError(Win32::ERROR_NO_SUCH_PRIVILEGE);
    return false;
  }
  name = kPrivilegeNames[luid - kFirstPrivilegeLuid];
  return true;
}

AccessToken::AccessToken(Sid user, std::vector<SidAndAttributes> groups,
                         std::vector<TokenPrivilege> privileges, Sid defaultOwner)
    : id_(NewTokenId()),
      user_(std::move(user)),
      groups_(std::move(groups)),
      defaultOwner_(std::move(defaultOwner)),
      privileges_(std::move(privileges)) {}

// The copy goes through the constructor, so it gets its own id and its own privilege list;
// switching a privilege in one does not affect the other.
std::shared_ptr<AccessToken> AccessToken::Duplicate() const {
  return std::make_shared<AccessToken>(user_, groups_, Privileges(), defaultOwner_);
}

// Returns a copy, so the caller can walk it without the lock.
std::vector<TokenPrivilege> AccessToken::Privileges() const {
  std::lock_guard lock(mutex_);
  return privileges_;
}

// True for a privilege that is held but switched off, unlike IsPrivilegeEnabled.
bool AccessToken::HoldsPrivilege(std::uint64_t luid) const {
  std::lock_guard lock(mutex_);
  return std::any_of(privileges_.begin(), privileges_.end(),
                     [&](const TokenPrivilege& p) { return p.luid == luid; });
}

bool AccessToken::IsPrivilegeEnabled(std::uint64_t luid) const {
  std::lock_guard lock(mutex_);
  return std::any_of(privileges_.begin(), privileges_.end(), [&](const TokenPrivilege& p) {
    return p.luid == luid && (p.attributes & Win32::SE_PRIVILEGE_ENABLED) != 0;
  });
}

// Switches a privilege the token already holds and leaves its other attribute bits alone. It never
// adds one: a missing LUID returns false.
bool AccessToken::SetPrivilegeEnabled(std::uint64_t luid, bool enable) {
  std::lock_guard lock(mutex_);
  for (auto& p : privileges_) {
    if (p.luid != luid) continue;
    if (enable)
      p.attributes |= Win32::SE_PRIVILEGE_ENABLED;
    else
      p.attributes &= ~Win32::SE_PRIVILEGE_ENABLED;
    return true;
  }
  return false;
}

// The test for granting: a group counts only when it is enabled and not marked for denial only.
bool AccessToken::IsMember(const Sid& sid) const {
  if (sid == user_) return true;
  return std::any_of(groups_.begin(), groups_.end(), [&](const SidAndAttributes& g) {
    return g.sid == sid && (g.attributes & Win32::SE_GROUP_ENABLED) != 0 &&
           (g.attributes & Win32::SE_GROUP_USE_FOR_DENY_ONLY) == 0;
  });
}

// The test for denying is wider: a group marked for denial only counts here too, so it can take
// access away but not give it.
bool AccessToken::MatchesForDeny(const Sid& sid) const {
  if (sid == user_) return true;
  return std::any_of(groups_.begin(), groups_.end(), [&](const SidAndAttributes& g) {
    return g.sid == sid &&
           (g.attributes & (Win32::SE_GROUP_ENABLED | Win32::SE_GROUP_USE_FOR_DENY_ONLY)) != 0;
  });
}

TokenRef OpenProcessToken() {
  ProcessTokenCache& cache = Cache();
  // Read before the token is built. If the root changes meanwhile, the token is stored under the
  // old number and the next call builds a new one.
  const std::uint64_t generation = MachineRootGeneration();
  // Held during the build, so other threads wait for the result instead of building their own. The
  // mutex is not recursive, so nothing called while building may come back to OpenProcessToken.
  std::lock_guard lock(cache.mutex);
  if (cache.token != nullptr && cache.generation == generation) return cache.token;
  try {
    // If this throws, the cache keeps its old token and generation, and the next call tries again.
    cache.token = BuildSessionToken(MachineDb::ForThread());
    cache.generation = generation;
    return cache.token;
  } catch (const MachineDbError&) {
    SetLastError(Win32::ERROR_ACCESS_DENIED);
  } catch (const std::bad_alloc&) {
    SetLastError(Win32::ERROR_NOT_ENOUGH_MEMORY);
  }
  return nullptr;
}

TokenRef OpenThreadToken() {
  auto slot = GetThreadTokenSlot();
  if (slot == nullptr) {
    SetLastError(Win32::ERROR_NO_TOKEN);
    return nullptr;
  }
  // The slot's pointer carries no token type, and the casts restore it while still sharing
  // ownership. They check nothing, so whatever is put in the slot must be an AccessToken.
  return std::const_pointer_cast<AccessToken>(std::static_pointer_cast<const AccessToken>(slot));
}

TokenRef GetEffectiveToken() {
  if (auto slot = GetThreadTokenSlot(); slot != nullptr)
    return std::const_pointer_cast<AccessToken>(std::static_pointer_cast<const AccessToken>(slot));
  return OpenProcessToken();
}

// Gives a raw pointer without touching a reference count. Use it at once: it may end when the
// thread's slot changes or when a later call takes a newer process token.
const AccessToken* EffectiveTokenOfThread() {
  if (const void* impersonated = PeekThreadTokenSlot(); impersonated != nullptr)
    return static_cast<const AccessToken*>(impersonated);
  ThreadProcessToken& taken = tProcessToken;
  const std::uint64_t generation = MachineRootGeneration();
  if (taken.token == nullptr || taken.generation != generation) {
    TokenRef token = OpenProcessToken();
    if (token == nullptr) return nullptr;
    taken.token = std::move(token);
    taken.generation = generation;
  }
  return taken.token.get();
}

// Affects the calling thread only. The slot holds one token and no history, so RevertToSelf leads
// back to the process token and not to an earlier impersonation.
bool ImpersonateLoggedOnUser(const TokenRef& token) {
  if (token == nullptr) {
    SetLastError(Win32::ERROR_INVALID_HANDLE);
    return false;
  }
  SetThreadTokenSlot(token);
  return true;
}

bool RevertToSelf() {
  SetThreadTokenSlot(nullptr);
  return true;
}

// A null token stands for the caller's effective one. `isMember` is set only when the call returns
// true.
bool CheckTokenMembership(const TokenRef& token, const Sid& sid, bool& isMember) {
  const TokenRef used = token != nullptr ? token : GetEffectiveToken();
  if (used == nullptr) return false;
  isMember = used->IsMember(sid);
  return true;
}

// Returns true even when the token lacks the privilege; the caller has to look at the last error,
// which is then ERROR_NOT_ALL_ASSIGNED. Of the attributes only the enabled bit is used.
bool AdjustTokenPrivileges(const TokenRef& token, std::uint64_t luid, std::uint32_t attributes) {
  if (token == nullptr) {
    SetLastError(Win32::ERROR_INVALID_HANDLE);
    return false;
  }
  const bool enable = (attributes & Win32::SE_PRIVILEGE_ENABLED) != 0;
  SetLastError(token->SetPrivilegeEnabled(luid, enable) ? Win32::ERROR_SUCCESS
                                                        : Win32::ERROR_NOT_ALL_ASSIGNED);
  return true;
}

}  // namespace Platform
