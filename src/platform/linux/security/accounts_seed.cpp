/*
 * Fills an empty accounts database from a machine profile and later builds access tokens from its
 * rows. Seed writes the well-known groups first, then the domain and machine accounts the profile
 * calls for, and saves the session user's SID as a setting. BuildSessionToken reads that setting
 * back and hands the SID to BuildToken, which walks the stored memberships upwards and gathers the
 * rights of each SID it meets. A membership or right left out while seeding is therefore missing
 * from the tokens too.
 */
#include <algorithm>
#include <set>

#include "platform/linux/security/accounts_store.h"
#include "platform/threading/random.h"

// The accounts of a new machine, and tokens built from them.
namespace Platform::AccountsStore {
namespace {

constexpr const wchar_t* kAdminRights[] = {
    L"SeIncreaseQuotaPrivilege",      L"SeSecurityPrivilege",
    L"SeTakeOwnershipPrivilege",      L"SeLoadDriverPrivilege",
    L"SeSystemProfilePrivilege",      L"SeSystemtimePrivilege",
    L"SeProfileSingleProcessPrivilege", L"SeIncreaseBasePriorityPrivilege",
    L"SeCreatePagefilePrivilege",     L"SeBackupPrivilege",
    L"SeRestorePrivilege",            L"SeShutdownPrivilege",
    L"SeDebugPrivilege",              L"SeSystemEnvironmentPrivilege",
    L"SeChangeNotifyPrivilege",       L"SeRemoteShutdownPrivilege",
    L"SeUndockPrivilege",             L"SeManageVolumePrivilege",
    L"SeImpersonatePrivilege",        L"SeCreateGlobalPrivilege",
    L"SeIncreaseWorkingSetPrivilege", L"SeTimeZonePrivilege",
    L"SeCreateSymbolicLinkPrivilege",
};
constexpr const wchar_t* kUserRights[] = {
    L"SeChangeNotifyPrivilege", L"SeUndockPrivilege", L"SeIncreaseWorkingSetPrivilege",
    L"SeTimeZonePrivilege",
};
constexpr const wchar_t* kBackupOperatorRights[] = {
    L"SeBackupPrivilege", L"SeRestorePrivilege", L"SeShutdownPrivilege"};
// Enabled in every token that holds them, as Windows does.
constexpr const wchar_t* kEnabledByDefault[] = {
    L"SeChangeNotifyPrivilege", L"SeImpersonatePrivilege", L"SeCreateGlobalPrivilege"};

// A new domain's SID: S-1-5-21 and three random numbers.
Sid NewDomainSid() {
  std::uint32_t parts[3] = {};
  if (!GenerateRandomBytes(parts, sizeof parts)) parts[0] = 1, parts[1] = 2, parts[2] = 3;
  // The OR sets bit 28, so a part is never below 268435456; a random 5 becomes 268435461.
  return MakeSid(5, {21, parts[0] | 0x10000000u, parts[1] | 0x10000000u, parts[2] | 0x10000000u});
}

// Takes domain by value, so the caller's SID stays as it was: S-1-5-21-a-b-c with RID 500 gives
// S-1-5-21-a-b-c-500.
Sid WithRid(Sid domain, std::uint32_t rid) {
  domain.subAuthorities.push_back(rid);
  return domain;
}

// The groups an interactive logon adds to every token.
std::vector<Sid> LogonGroups() {
  return {CreateWellKnownSid(WellKnownSid::World), CreateWellKnownSid(WellKnownSid::Local),
          CreateWellKnownSid(WellKnownSid::Interactive),
          CreateWellKnownSid(WellKnownSid::AuthenticatedUser),
          CreateWellKnownSid(WellKnownSid::ThisOrganization)};
}

void SeedWellKnown(MachineDb& db, const MachineProfile& profile) {
  const std::wstring nt = L"NT AUTHORITY";
  const auto group = SidNameUse::WellKnownGroup;
  const Account wellKnown[] = {
      {CreateWellKnownSid(WellKnownSid::World), L"Everyone", L"", group},
      {CreateWellKnownSid(WellKnownSid::Local), L"LOCAL", L"", group},
      {CreateWellKnownSid(WellKnownSid::CreatorOwner), L"CREATOR OWNER", L"", group},
      {CreateWellKnownSid(WellKnownSid::CreatorGroup), L"CREATOR GROUP", L"", group},
      {CreateWellKnownSid(WellKnownSid::Network), L"NETWORK", nt, group},
      {CreateWellKnownSid(WellKnownSid::Interactive), L"INTERACTIVE", nt, group},
      {CreateWellKnownSid(WellKnownSid::Service), L"SERVICE", nt, group},
      {CreateWellKnownSid(WellKnownSid::AuthenticatedUser), L"Authenticated Users", nt, group},
      {CreateWellKnownSid(WellKnownSid::ThisOrganization), L"This Organization", nt, group},
      {CreateWellKnownSid(WellKnownSid::LocalSystem), L"SYSTEM", nt, group},
      {CreateWellKnownSid(WellKnownSid::LocalService), L"LOCAL SERVICE", nt, group},
      {CreateWellKnownSid(WellKnownSid::NetworkService), L"NETWORK SERVICE", nt, group},
      {MakeSid(5, {32}), L"BUILTIN", L"BUILTIN", SidNameUse::Domain},
      {CreateWellKnownSid(WellKnownSid::BuiltinAdministrators), L"Administrators", L"BUILTIN",
       SidNameUse::Alias},
      {CreateWellKnownSid(WellKnownSid::BuiltinUsers), L"Users", L"BUILTIN", SidNameUse::Alias},
      {CreateWellKnownSid(WellKnownSid::BuiltinGuests), L"Guests", L"BUILTIN", SidNameUse::Alias},
      {CreateWellKnownSid(WellKnownSid::BuiltinPowerUsers), L"Power Users", L"BUILTIN",
       SidNameUse::Alias},
      {CreateWellKnownSid(WellKnownSid::BuiltinBackupOperators), L"Backup Operators", L"BUILTIN",
       SidNameUse::Alias},
  };
  for (const auto& account : wellKnown) Add(db, account);
  const Sid users = CreateWellKnownSid(WellKnownSid::BuiltinUsers);
  // LogonGroups puts both of these SIDs in every token, so through these two rows a token also
  // gets Users and its rights, even for an account that is a direct member of nothing.
  AddMember(db, users, CreateWellKnownSid(WellKnownSid::AuthenticatedUser));
  AddMember(db, users, CreateWellKnownSid(WellKnownSid::Interactive));
  for (const auto* right : kAdminRights)
    AddRight(db, CreateWellKnownSid(WellKnownSid::BuiltinAdministrators), right);
  for (const auto* right : kUserRights) AddRight(db, users, right);
  // Servers let only administrators and backup operators shut down.
  if (profile.productType == kProductWorkstation) AddRight(db, users, L"SeShutdownPrivilege");
  for (const auto* right : kBackupOperatorRights)
    AddRight(db, CreateWellKnownSid(WellKnownSid::BuiltinBackupOperators), right);
  AddRight(db, CreateWellKnownSid(WellKnownSid::World), L"SeChangeNotifyPrivilege");
  AddRight(db, CreateWellKnownSid(WellKnownSid::Service), L"SeImpersonatePrivilege");
  AddRight(db, CreateWellKnownSid(WellKnownSid::Service), L"SeCreateGlobalPrivilege");
}

// Where the session user's account lives: the domain or the machine.
struct UserAuthority {
  // The struct holds references, so the objects behind them must outlive the call; Seed passes its
  // own locals.
  const Sid& sid;
  std::uint32_t userRid;  // of a user other than the built-in Administrator
  const std::wstring& name;
  // The groups a new account may join: Domain Users and Domain Admins in a domain, the BUILTIN
  // aliases Users and Administrators on a machine.
  const Sid& users;
  const Sid& admins;
};

// The session user's SID, its account added to the authority unless it is
// the built-in Administrator.
Sid AddSessionUser(MachineDb& db, const MachineProfile& profile, const UserAuthority& authority) {
  // Seed has already added the RID 500 row and its memberships before this call. userIsAdmin is
  // not looked at here, since that account is in an admins group anyway.
  if (profile.userName == L"Administrator") return WithRid(authority.sid, 500);
  const Sid session = WithRid(authority.sid, authority.userRid);
  Add(db, {session, std::wstring(profile.userName), authority.name, SidNameUse::User});
  AddMember(db, authority.users, session);
  if (profile.userIsAdmin) AddMember(db, authority.admins, session);
  return session;
}

}  // namespace

// Expects a database without accounts: Add is a plain INSERT and sid is the primary key, so a
// second run would collide on the well-known SIDs. The profile must lead to one of the two
// AddSessionUser calls: userInDomain needs a domainFlat, and a local user needs a machine that is
// not a domain controller.
void Seed(MachineDb& db, const MachineProfile& profile) {
  RequireSchema(db);
  SeedWellKnown(db, profile);
  const Sid admins = CreateWellKnownSid(WellKnownSid::BuiltinAdministrators);
  const Sid users = CreateWellKnownSid(WellKnownSid::BuiltinUsers);
  const bool isDc = profile.productType == kProductDomainController;
  Sid session;

  if (!profile.domainFlat.empty()) {
    const std::wstring domain(profile.domainFlat);
    const Sid domainSid = NewDomainSid();
    const Sid domainAdmins = WithRid(domainSid, 512), domainUsers = WithRid(domainSid, 513);
    Add(db, {domainSid, domain, domain, SidNameUse::Domain});
    Add(db, {WithRid(domainSid, 500), L"Administrator", domain, SidNameUse::User});
    Add(db, {domainAdmins, L"Domain Admins", domain, SidNameUse::Group});
    Add(db, {domainUsers, L"Domain Users", domain, SidNameUse::Group});
    AddMember(db, domainAdmins, WithRid(domainSid, 500));
    AddMember(db, domainUsers, WithRid(domainSid, 500));
    // Rights are seeded on well-known SIDs, not on domain groups, so this nesting is what gives
    // domain accounts theirs. A domain admin reaches Administrators in two steps: user to Domain
    // Admins, Domain Admins to Administrators.
    AddMember(db, admins, domainAdmins);
    AddMember(db, users, domainUsers);
    if (profile.userInDomain) session = AddSessionUser(db, profile, {domainSid, 1105, domain, domainUsers, domainAdmins});
  }
  // A domain controller gets no machine accounts. Any other machine has its own SID beside the
  // domain's, so a domain member ends up with two Administrator rows, both with RID 500.
  if (!isDc) {
    const std::wstring computer(profile.computerName);
    const Sid machineSid = NewDomainSid();
    Add(db, {machineSid, computer, computer, SidNameUse::Domain});
    Add(db, {WithRid(machineSid, 500), L"Administrator", computer, SidNameUse::User});
    Add(db, {WithRid(machineSid, 501), L"Guest", computer, SidNameUse::User, true});
    AddMember(db, admins, WithRid(machineSid, 500));
    AddMember(db, CreateWellKnownSid(WellKnownSid::BuiltinGuests), WithRid(machineSid, 501));
    if (!profile.userInDomain) session = AddSessionUser(db, profile, {machineSid, 1001, computer, users, admins});
  }
  db.SetSetting("session_user", SidToNarrowText(session));
}

TokenRef BuildToken(MachineDb& db, const Sid& user) {
  std::vector<Sid> groups;
  std::vector<Sid> pending = LogonGroups();
  const auto direct = DirectGroups(db, user);
  pending.insert(pending.end(), direct.begin(), direct.end());
  // Pops from the back, so the walk is depth first and the token lists its groups in that order.
  // The find check drops groups reached by several paths and also ends cycles: two groups that
  // contain each other are expanded once each. The user is skipped, so it never appears as its own
  // group.
  while (!pending.empty()) {
    Sid next = std::move(pending.back());
    pending.pop_back();
    if (next == user || std::find(groups.begin(), groups.end(), next) != groups.end()) continue;
    // The parents must be read before next is moved from below.
    for (auto& parent : DirectGroups(db, next)) pending.push_back(std::move(parent));
    groups.push_back(std::move(next));
  }

  const Sid admins = CreateWellKnownSid(WellKnownSid::BuiltinAdministrators);
  std::vector<SidAndAttributes> tokenGroups;
  // A right held through several groups, such as SeChangeNotifyPrivilege from Everyone and Users,
  // is kept once, and the privileges come out in ascending LUID order.
  std::set<std::uint64_t> luids;
  auto addRights = [&](const Sid& sid) {
    for (const auto& right : Rights(db, sid)) {
      std::uint64_t luid = 0;
      // A name that has no LUID is left out and does not fail the token.
      if (LookupPrivilegeValue(right, luid)) luids.insert(luid);
    }
  };
  addRights(user);
  for (const auto& group : groups) {
    std::uint32_t attributes =
        Win32::SE_GROUP_MANDATORY | Win32::SE_GROUP_ENABLED_BY_DEFAULT | Win32::SE_GROUP_ENABLED;
    if (group == admins) attributes |= Win32::SE_GROUP_OWNER;
    tokenGroups.push_back({group, attributes});
    addRights(group);
  }
  std::vector<TokenPrivilege> privileges;
  for (const auto luid : luids) {
    std::uint32_t attributes = 0;
    // Compares LUIDs because the names are gone by now. A privilege not on the list keeps
    // attributes 0: held, but not enabled.
    for (const auto* name : kEnabledByDefault) {
      std::uint64_t enabled = 0;
      if (LookupPrivilegeValue(name, enabled) && enabled == luid)
        attributes = Win32::SE_PRIVILEGE_ENABLED_BY_DEFAULT | Win32::SE_PRIVILEGE_ENABLED;
    }
    privileges.push_back({luid, attributes});
  }
  // Covers nested membership too, since groups holds the result of the whole walk.
  const bool isAdmin = std::find(groups.begin(), groups.end(), admins) != groups.end();
  return std::make_shared<AccessToken>(user, std::move(tokenGroups), std::move(privileges),
                                       isAdmin ? admins : user);
}

}  // namespace Platform::AccountsStore

namespace Platform {

TokenRef BuildSessionToken(MachineDb& db) {
  Sid user;
  const auto text = db.Setting("session_user");
  // Seed writes this setting as its last step, so a seeding that stopped early ends here as well,
  // as does text that does not parse as a SID.
  if (!text || !NarrowTextToSid(*text, user)) throw MachineDbError(0, "the machine has no session user");
  return AccountsStore::BuildToken(db, user);
}

}  // namespace Platform
