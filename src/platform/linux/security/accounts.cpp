/*
 * Answers account, group, domain and logon queries from the machine database, and adds local users
 * and sets their passwords. The calls that take a server name first check that it means this
 * machine, since no other one is contacted. Names go through one resolver that splits off the
 * domain and ranks the matches, while machine and domain names are read from registry values. The
 * functions that write do their look-ups and changes in one transaction and commit at the end, so
 * an early return commits nothing.
 */
#include "platform/security/accounts.h"

#include <algorithm>
#include <new>

#include "platform/linux/security/accounts_store.h"
#include "platform/linux/registry/machine_facts.h"
#include "platform/linux/database/machine_guard.h"
#include "platform/linux/database/machine_db.h"
#include "platform/machine/locale_info.h"
#include "platform/machine/machine_fold.h"

namespace Platform {
namespace {

namespace Store = AccountsStore;
namespace Facts = MachineFacts;

constexpr std::size_t kMaxUserNameLength = 20;
// The backslash has to be among these, because Resolve splits a name at its first backslash and
// would take the front part for a domain.
constexpr std::wstring_view kBadUserNameCharacters = L"\"/\\[]:;|=,+*?<>@";

bool SameName(std::wstring_view a, std::wstring_view b) { return FoldNameCase(a) == FoldNameCase(b); }

std::wstring ComputerName(MachineDb& db) {
  return Facts::ReadString(db, Facts::kComputerNameKey, L"ComputerName").value_or(L"");
}

// The comparison is exact, and a missing value counts as not being a domain controller.
bool IsDomainController(MachineDb& db) {
  return Facts::ReadString(db, Facts::kProductOptionsKey, L"ProductType").value_or(L"") == L"LanmanNT";
}

// The domain of local accounts: the machine's, or on a domain controller the domain's.
std::wstring LocalDomain(MachineDb& db) {
  if (IsDomainController(db))
    return Facts::ReadString(db, Facts::kNetlogonKey, L"DomainName").value_or(L"");
  return ComputerName(db);
}

// Accepts no name, `.`, localhost, the computer name, and the computer name with its DNS domain,
// in any case. Leading backslashes are dropped first, so `\\PC1` matches a machine called PC1.
bool IsLocalSystem(MachineDb& db, const wchar_t* systemName) {
  if (systemName == nullptr || *systemName == 0) return true;
  std::wstring_view name(systemName);
  while (!name.empty() && name.front() == L'\\') name.remove_prefix(1);
  if (name == L"." || SameName(name, L"localhost") || SameName(name, ComputerName(db))) return true;
  const std::wstring dns = Facts::ReadString(db, Facts::kTcpipKey, L"Domain").value_or(L"");
  // Without the test for an empty domain, the computer name followed by a bare dot would be
  // accepted.
  return !dns.empty() && SameName(name, ComputerName(db) + L"." + dns);
}

// Windows' search order for unqualified names.
int Rank(MachineDb& db, const Store::Account& account) {
  // Lower ranks win: accounts with no domain or in NT AUTHORITY, then BUILTIN, then the local
  // domain, then everything else. Only the local domain is compared without regard to case.
  if (account.domain.empty() || account.domain == L"NT AUTHORITY") return 0;
  if (account.domain == L"BUILTIN") return 1;
  return SameName(account.domain, LocalDomain(db)) ? 2 : 3;
}

// Takes `domain\name`, a bare `name`, or `domain\` for the domain's own account. A bare name may
// match in several domains and the best rank is chosen. `\name` has an empty domain part, so it
// matches only accounts stored without a domain.
std::optional<Store::Account> Resolve(MachineDb& db, std::wstring_view account) {
  const auto slash = account.find(L'\\');
  const std::wstring_view domain = slash == std::wstring_view::npos ? L"" : account.substr(0, slash);
  const std::wstring_view name = slash == std::wstring_view::npos ? account : account.substr(slash + 1);
  if (name.empty()) {
    if (domain.empty()) return std::nullopt;
    // AddLocalUser relies on this form to get the SID that new accounts are built on. The use is
    // checked because an ordinary account can have the same name as a domain.
    for (auto& candidate : Store::FindByName(db, domain))
      if (candidate.use == SidNameUse::Domain) return candidate;
    return std::nullopt;
  }
  std::optional<Store::Account> best;
  for (auto& candidate : Store::FindByName(db, name)) {
    if (slash != std::wstring_view::npos && !SameName(candidate.domain, domain)) continue;
    // The strict comparison keeps the earlier match when two have the same rank.
    if (!best || Rank(db, candidate) < Rank(db, *best)) best = std::move(candidate);
  }
  return best;
}

}  // namespace

bool LookupAccountName(const wchar_t* systemName, const std::wstring& account, Sid& sid,
                       AccountName& found) {
  return GuardMachineCall(false, Win32::ERROR_NONE_MAPPED, [&](MachineDb& db) {
    // A foreign system name fails here with its own error, so callers can tell it from a name that
    // was not found. On every failure sid and found stay unchanged.
    if (!IsLocalSystem(db, systemName)) {
      SetLastError(Win32::RPC_S_SERVER_UNAVAILABLE);
      return false;
    }
    const auto match = Resolve(db, account);
    if (!match) {
      SetLastError(Win32::ERROR_NONE_MAPPED);
      return false;
    }
    sid = match->sid;
    found = {match->name, match->domain, match->use};
    return true;
  });
}

bool LookupAccountSid(const wchar_t* systemName, const Sid& sid, AccountName& found) {
  return GuardMachineCall(false, Win32::ERROR_NONE_MAPPED, [&](MachineDb& db) {
    if (!IsLocalSystem(db, systemName)) {
      SetLastError(Win32::RPC_S_SERVER_UNAVAILABLE);
      return false;
    }
    const auto match = Store::FindBySid(db, sid);
    if (!match) {
      SetLastError(Win32::ERROR_NONE_MAPPED);
      return false;
    }
    found = {match->name, match->domain, match->use};
    return true;
  });
}

// Lists the aliases the user belongs to directly; membership through another group is not
// followed. Names are appended, so entries already in groups stay, and a user without aliases
// gives success and adds nothing.
std::uint32_t NetUserGetLocalGroups(const wchar_t* serverName, const std::wstring& userName,
                                    std::vector<std::wstring>& groups) {
  return GuardMachineCall(Win32::NERR_UserNotFound, Win32::NERR_UserNotFound, [&](MachineDb& db) {
    if (!IsLocalSystem(db, serverName)) return Win32::ERROR_BAD_NETPATH;
    const auto user = Resolve(db, userName);
    if (!user || user->use != SidNameUse::User) return Win32::NERR_UserNotFound;
    for (const Sid& group : Store::DirectGroups(db, user->sid)) {
      const auto account = Store::FindBySid(db, group);
      // Memberships in groups of other kinds, or in groups with no account row, are passed over
      // without an error.
      if (account && account->use == SidNameUse::Alias) groups.push_back(account->name);
    }
    return Win32::ERROR_SUCCESS;
  });
}

std::uint32_t NetUserEnum(const wchar_t* serverName, std::vector<std::wstring>& users) {
  return GuardMachineCall(Win32::ERROR_ACCESS_DENIED, Win32::ERROR_ACCESS_DENIED, [&](MachineDb& db) {
    if (!IsLocalSystem(db, serverName)) return Win32::ERROR_BAD_NETPATH;
    // Read once before the loop, as it takes database look-ups. On a domain controller this is the
    // domain's name, so the domain's users are listed there.
    const std::wstring domain = LocalDomain(db);
    for (const auto& account : Store::All(db)) {
      if (account.use == SidNameUse::User && SameName(account.domain, domain)) users.push_back(account.name);
    }
    return Win32::ERROR_SUCCESS;
  });
}

std::uint32_t NetLocalGroupEnum(const wchar_t* serverName, std::vector<std::wstring>& groups) {
  return GuardMachineCall(Win32::ERROR_ACCESS_DENIED, Win32::ERROR_ACCESS_DENIED, [&](MachineDb& db) {
    if (!IsLocalSystem(db, serverName)) return Win32::ERROR_BAD_NETPATH;
    for (const auto& account : Store::All(db)) {
      // The domain is not compared here, unlike in NetUserEnum, so BUILTIN aliases are listed
      // together with the machine's own.
      if (account.use == SidNameUse::Alias) groups.push_back(account.name);
    }
    return Win32::ERROR_SUCCESS;
  });
}

std::uint32_t NetGetDCName(const wchar_t* serverName, const wchar_t* domainName, std::wstring& dcName) {
  return GuardMachineCall(Win32::NERR_DCNotFound, Win32::NERR_DCNotFound, [&](MachineDb& db) {
    if (!IsLocalSystem(db, serverName)) return Win32::ERROR_BAD_NETPATH;
    const auto flat = Facts::ReadString(db, Facts::kNetlogonKey, L"DomainName");
    const auto dns = Facts::ReadString(db, Facts::kNetlogonKey, L"DnsDomainName");
    const auto pdc = Facts::ReadString(db, Facts::kNetlogonKey, L"PrimaryDomainController");
    // The flat domain name and the controller's name are required, while the DNS name is optional.
    if (!flat || !pdc || pdc->empty()) return Win32::NERR_DCNotFound;
    // No domain name asks for the machine's own domain. A given one must match the flat or the DNS
    // name; it is not empty at this point, so it cannot match a missing DNS name by accident.
    if (domainName != nullptr && *domainName != 0 && !SameName(domainName, *flat) &&
        !SameName(domainName, dns.value_or(L"")))
      return Win32::NERR_DCNotFound;
    dcName = L"\\\\" + *pdc;
    return Win32::ERROR_SUCCESS;
  });
}

std::uint32_t DsGetDcNameW(const wchar_t* computerName, const wchar_t* domainName, const wchar_t* /*siteName*/,
                           std::uint32_t flags, DomainControllerInfo& info) {
  if ((flags & Win32::DS_IS_DNS_NAME) != 0 && (flags & Win32::DS_IS_FLAT_NAME) != 0) return Win32::ERROR_INVALID_FLAGS;
  return GuardMachineCall(Win32::ERROR_NO_SUCH_DOMAIN, Win32::ERROR_NO_SUCH_DOMAIN, [&](MachineDb& db) {
    if (!IsLocalSystem(db, computerName)) return Win32::ERROR_BAD_NETPATH;
    const std::wstring flat = Facts::ReadString(db, Facts::kNetlogonKey, L"DomainName").value_or(L"");
    const std::wstring dns = Facts::ReadString(db, Facts::kNetlogonKey, L"DnsDomainName").value_or(L"");
    const std::wstring pdc = Facts::ReadString(db, Facts::kNetlogonKey, L"PrimaryDomainController").value_or(L"");
    if (flat.empty() || pdc.empty()) return Win32::ERROR_NO_SUCH_DOMAIN;
    if (domainName != nullptr && *domainName != 0) {
      // Each flag rules out the other form: with DS_IS_FLAT_NAME only the flat name is compared,
      // with DS_IS_DNS_NAME only the DNS name. With neither flag, either may match.
      const bool byDns = (flags & Win32::DS_IS_FLAT_NAME) == 0 && !dns.empty() && SameName(domainName, dns);
      const bool byFlat = (flags & Win32::DS_IS_DNS_NAME) == 0 && SameName(domainName, flat);
      if (!byDns && !byFlat) return Win32::ERROR_NO_SUCH_DOMAIN;
    }
    const bool dnsForm = (flags & Win32::DS_RETURN_DNS_NAME) != 0 && !dns.empty();
    // A stored controller name that contains a dot is taken as complete. Without this test the DNS
    // domain would be appended a second time; with it, `DC1` gets the suffix and a dotted name
    // stays as stored.
    const bool hostOnly = pdc.find(L'.') == std::wstring::npos;
    info.domainControllerName = L"\\\\" + (dnsForm && hostOnly ? pdc + L"." + dns : pdc);
    info.domainName = dnsForm ? dns : flat;
    info.dnsForestName = dns;
    return Win32::ERROR_SUCCESS;
  });
}

std::uint32_t DsRoleGetPrimaryDomainInformation(const wchar_t* serverName,
                                                DsRolePrimaryDomainInfoBasic& info) {
  return GuardMachineCall(Win32::RPC_S_SERVER_UNAVAILABLE, Win32::RPC_S_SERVER_UNAVAILABLE, [&](MachineDb& db) {
    if (!IsLocalSystem(db, serverName)) return Win32::RPC_S_SERVER_UNAVAILABLE;
    const std::wstring type = Facts::ReadString(db, Facts::kProductOptionsKey, L"ProductType").value_or(L"");
    const auto flat = Facts::ReadString(db, Facts::kNetlogonKey, L"DomainName");
    // Filled in locally and moved to info at the end, so a refused server name leaves the caller's
    // structure untouched.
    DsRolePrimaryDomainInfoBasic result;
    // A flat domain name is what separates a domain member from a standalone machine in the
    // branches below.
    const bool member = flat.has_value() && !flat->empty();
    if (type == L"LanmanNT") {
      result.machineRole = DsRoleMachineRole::PrimaryDomainController;
      result.flags = Win32::DSROLE_PRIMARY_DS_RUNNING | Win32::DSROLE_PRIMARY_DOMAIN_GUID_PRESENT;
      if (Facts::ReadDword(db, Facts::kNetlogonKey, L"ReadOnlyDomainController").value_or(0) != 0) {
        result.machineRole = DsRoleMachineRole::BackupDomainController;
        result.flags |= Win32::DSROLE_PRIMARY_DS_READONLY;
      }
    } else if (type == L"ServerNT") {
      result.machineRole = member ? DsRoleMachineRole::MemberServer : DsRoleMachineRole::StandaloneServer;
    } else {
      // Product types other than the two above land here, including a missing one, and are
      // reported as workstations.
      result.machineRole =
          member ? DsRoleMachineRole::MemberWorkstation : DsRoleMachineRole::StandaloneWorkstation;
    }
    if (member) {
      // A domain controller got this flag in its own branch above, so here it is added for members
      // only.
      if (type != L"LanmanNT") result.flags |= Win32::DSROLE_PRIMARY_DOMAIN_GUID_PRESENT;
      result.domainNameFlat = *flat;
      result.domainNameDns = Facts::ReadString(db, Facts::kNetlogonKey, L"DnsDomainName").value_or(L"");
      result.domainForestName = result.domainNameDns;
    } else {
      result.domainNameFlat = L"WORKGROUP";
    }
    info = std::move(result);
    return Win32::ERROR_SUCCESS;
  });
}

bool LogonUser(const std::wstring& user, const wchar_t* domain, const std::wstring& password,
               TokenRef& token) {
  return GuardMachineCall(false, Win32::ERROR_LOGON_FAILURE, [&](MachineDb& db) {
    const std::wstring_view given = domain != nullptr ? domain : L"";
    // The name is always qualified, so a missing domain or `.` means the local domain and the
    // search across domains by rank does not apply.
    const std::wstring qualified =
        (given.empty() || given == L"." ? LocalDomain(db) : std::wstring(given)) + L"\\" + user;
    // An empty user has to be stopped here: `domain\` would make Resolve return the domain's own
    // account.
    const auto account = user.empty() ? std::nullopt : Resolve(db, qualified);
    const auto hash = account ? Store::PasswordHash(db, account->sid) : std::nullopt;
    // An unknown name, an account that is not a user, a missing hash and a wrong password all give
    // the same error, so the caller cannot tell them apart.
    if (!account || account->use != SidNameUse::User || !hash ||
        !Store::VerifyPassword(password, *hash)) {
      SetLastError(Win32::ERROR_LOGON_FAILURE);
      return false;
    }
    // Tested after the password, so the disabled state is reported only to a caller who gave the
    // right one.
    if (account->disabled) {
      SetLastError(Win32::ERROR_ACCOUNT_DISABLED);
      return false;
    }
    token = Store::BuildToken(db, account->sid);
    return true;
  });
}

// Looks up the user SID of the effective token and returns the name without its domain. It fails
// when there is no token or the SID has no account.
bool GetUserName(std::wstring& name) {
  const TokenRef token = GetEffectiveToken();
  AccountName account;
  if (token == nullptr || !LookupAccountSid(nullptr, token->User(), account)) return false;
  name = account.name;
  return true;
}

std::uint32_t AddLocalUser(const std::wstring& name, const std::wstring& password,
                           const std::vector<std::wstring>& localGroups) {
  if (name.empty() || name.size() > kMaxUserNameLength ||
      name.find_first_of(kBadUserNameCharacters) != std::wstring::npos)
    return Win32::NERR_BadUsername;
  return GuardMachineCall(Win32::NERR_UserNotFound, Win32::ERROR_ACCESS_DENIED, [&](MachineDb& db) {
    MachineTransaction transaction(db);
    const std::wstring domain = LocalDomain(db);
    // Any kind of account counts, so a user cannot take the name of a group in the same domain.
    if (Resolve(db, domain + L"\\" + name)) return Win32::NERR_UserExists;
    const auto domainAccount = Resolve(db, domain + L"\\");
    if (!domainAccount) return Win32::NERR_UserNotFound;
    // The next relative id after every account of the domain.
    std::uint32_t rid = 1000;
    auto row = db.Statement("SELECT sid FROM accounts");
    while (row.Step()) {
      Sid existing;
      // An account belongs to the domain when its SID is the domain's plus one more number. For
      // the domain S-1-5-21-1-2-3, the row S-1-5-21-1-2-3-1004 raises rid to 1004 and the new user
      // gets 1005. Ids below 1000 change nothing, so the first user added gets 1001.
      if (NarrowTextToSid(row.Text(0), existing) &&
          existing.subAuthorities.size() == domainAccount->sid.subAuthorities.size() + 1 &&
          std::equal(domainAccount->sid.subAuthorities.begin(), domainAccount->sid.subAuthorities.end(),
                     existing.subAuthorities.begin()))
        rid = std::max(rid, existing.subAuthorities.back());
    }
    Sid sid = domainAccount->sid;
    sid.subAuthorities.push_back(rid + 1);
    // All group names are resolved before the first write, so an unknown one returns before the
    // account is added.
    std::vector<Sid> groups;
    for (const auto& groupName : localGroups) {
      const auto group = Resolve(db, groupName);
      if (!group || (group->use != SidNameUse::Alias && group->use != SidNameUse::Group))
        return Win32::NERR_GroupNotFound;
      groups.push_back(group->sid);
    }
    Store::Add(db, {sid, name, domain, SidNameUse::User});
    for (const Sid& group : groups) Store::AddMember(db, group, sid);
    // An empty password stores no hash at all, and LogonUser refuses an account without one.
    // SetUserPassword differs: it hashes whatever it is given, including an empty password.
    if (!password.empty()) Store::SetPasswordHash(db, sid, Store::HashPassword(password));
    transaction.Commit();
    return Win32::ERROR_SUCCESS;
  });
}

std::uint32_t SetUserPassword(const std::wstring& name, const std::wstring& password) {
  return GuardMachineCall(Win32::NERR_UserNotFound, Win32::ERROR_ACCESS_DENIED, [&](MachineDb& db) {
    MachineTransaction transaction(db);
    // Qualifying the name limits the change to the local domain, so an account of the same name
    // elsewhere is not picked.
    const auto user = Resolve(db, LocalDomain(db) + L"\\" + name);
    if (!user || user->use != SidNameUse::User) return Win32::NERR_UserNotFound;
    Store::SetPasswordHash(db, user->sid, Store::HashPassword(password));
    transaction.Commit();
    return Win32::ERROR_SUCCESS;
  });
}

}  // namespace Platform
