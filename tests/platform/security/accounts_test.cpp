/*
 * Checks SID text conversion, account lookups, domain queries, logon and tokens on a test machine.
 * Apart from the SID text test, each test builds a TestMachine, by default or from a named
 * profile, before it calls the platform functions; those take no handle to it, so the machine has
 * to be alive in the scope where they run. The tables of cases declare their outputs inside the
 * loop, so no row sees values left by the one before. Accounts made with AddLocalUser feed the
 * group, listing and logon checks.
 */
#include "platform/security/accounts.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "platform/machine/locale_info.h"
#include "support/machine_fixture.h"
#include "platform/security/token.h"

using namespace Platform;
using namespace Platform::Win32;

namespace {

TEST(SidText, ConvertsBothWays) {
  struct Case {
    const wchar_t* text;
    bool valid;
    const wchar_t* canonical;
  };
  // The rows sit on the limits of the format. A SID holds at most 15 sub-authorities, and 21
  // followed by 1 to 14 makes exactly 15. A sub-authority has 32 bits, so 4294967296, which is
  // 2^32, is one too large. The identifier authority has 48 bits, so 281474976710656, which is
  // 2^48, is refused, while 0x010000000000 fits and stays in hex because it needs more than 32
  // bits.
  const Case cases[] = {
      {L"S-1-5-32-544", true, L"S-1-5-32-544"},
      {L"S-1-1-0", true, L"S-1-1-0"},
      {L"s-1-5-18", true, L"S-1-5-18"},
      {L"S-1-0x010000000000-7", true, L"S-1-0x010000000000-7"},
      {L"S-1-5-21-1-2-3-4-5-6-7-8-9-10-11-12-13-14", true, L"S-1-5-21-1-2-3-4-5-6-7-8-9-10-11-12-13-14"},
      {L"S-1-5-21-1-2-3-4-5-6-7-8-9-10-11-12-13-14-15", false, nullptr},  // 16 sub-authorities
      {L"S-2-5-32", false, nullptr},
      {L"X-1-5", false, nullptr},
      {L"S-1-5-", false, nullptr},
      {L"S-1-5-4294967296", false, nullptr},
      {L"S-1-281474976710656", false, nullptr},
      {L"S-1-5-32-544 ", false, nullptr},
  };
  for (const auto& c : cases) {
    Sid sid;
    ASSERT_EQ(TextToSid(c.text, sid), c.valid) << SidToNarrowText(sid);
    // Rejected rows carry a null canonical text, so the comparison has to be skipped for them.
    if (c.valid) {
      EXPECT_EQ(SidToText(sid), c.canonical);
    }
  }
}

TEST(Accounts, LookupsResolveNamesAndSids) {
  TestMachine machine;
  struct Case {
    std::wstring account;
    std::wstring name;
    std::wstring domain;
    SidNameUse use;
  };
  const Case cases[] = {
      {L"Administrators", L"Administrators", L"BUILTIN", SidNameUse::Alias},
      {L"builtin\\users", L"Users", L"BUILTIN", SidNameUse::Alias},
      {L"Everyone", L"Everyone", L"", SidNameUse::WellKnownGroup},
      {L"SYSTEM", L"SYSTEM", L"NT AUTHORITY", SidNameUse::WellKnownGroup},
      {L"administrator", L"Administrator", L"ORVA-SRV", SidNameUse::User},
      {L"ORVA-SRV\\", L"ORVA-SRV", L"ORVA-SRV", SidNameUse::Domain},
  };
  for (const auto& c : cases) {
    Sid sid;
    AccountName found;
    ASSERT_TRUE(LookupAccountName(nullptr, c.account, sid, found)) << c.account;
    EXPECT_EQ(found.name, c.name);
    EXPECT_EQ(found.domain, c.domain);
    EXPECT_EQ(found.use, c.use);
    AccountName back;
    ASSERT_TRUE(LookupAccountSid(nullptr, sid, back));
    EXPECT_EQ(back.name, c.name);
  }
  Sid sid;
  AccountName found;
  EXPECT_FALSE(LookupAccountName(nullptr, L"nobody", sid, found));
  EXPECT_EQ(GetLastError(), ERROR_NONE_MAPPED);
  EXPECT_FALSE(LookupAccountName(nullptr, L"CORP\\Administrator", sid, found));
  EXPECT_FALSE(LookupAccountName(L"\\\\elsewhere", L"Administrators", sid, found));
  EXPECT_EQ(GetLastError(), RPC_S_SERVER_UNAVAILABLE);
  EXPECT_TRUE(LookupAccountName(L"\\\\ORVA-SRV", L"Administrators", sid, found));
}

TEST(Accounts, ProfilesDecideAdministratorAndDomain) {
  struct Case {
    const char* profile;
    bool admin;
    std::uint32_t dcStatus;
    std::wstring dcName;
    DsRoleMachineRole role;
    bool readOnly;
    std::wstring user;
  };
  // Without a domain the controller lookup ends in NERR_DCNotFound with an empty name; a dcStatus
  // of 0 is success. The rodc row has the role of a backup controller, and only the read-only flag
  // marks it as more than that.
  const Case cases[] = {
      {"default", true, NERR_DCNotFound, L"", DsRoleMachineRole::StandaloneServer, false, L"Administrator"},
      {"not-admin", false, NERR_DCNotFound, L"", DsRoleMachineRole::StandaloneServer, false, L"jdoe"},
      {"win61-workstation", true, NERR_DCNotFound, L"", DsRoleMachineRole::StandaloneWorkstation, false,
       L"Administrator"},
      {"domain-member", true, 0, L"\\\\DC01", DsRoleMachineRole::MemberServer, false, L"backupadmin"},
      {"domain-controller", true, 0, L"\\\\DC01", DsRoleMachineRole::PrimaryDomainController, false,
       L"Administrator"},
      {"rodc", true, 0, L"\\\\DC01", DsRoleMachineRole::BackupDomainController, true, L"Administrator"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.profile);
    TestMachine machine(c.profile);
    bool member = false;
    // A null token means the caller's effective token, here that of the user the profile runs as.
    // The function's result says only whether the check could be made; the answer is in member.
    ASSERT_TRUE(CheckTokenMembership(nullptr, CreateWellKnownSid(WellKnownSid::BuiltinAdministrators), member));
    EXPECT_EQ(member, c.admin);
    std::wstring dc;
    EXPECT_EQ(NetGetDCName(nullptr, nullptr, dc), c.dcStatus);
    EXPECT_EQ(dc, c.dcName);
    DsRolePrimaryDomainInfoBasic info;
    ASSERT_EQ(DsRoleGetPrimaryDomainInformation(nullptr, info), ERROR_SUCCESS);
    EXPECT_EQ(info.machineRole, c.role);
    EXPECT_EQ((info.flags & DSROLE_PRIMARY_DS_READONLY) != 0, c.readOnly);
    std::wstring user;
    ASSERT_TRUE(GetUserName(user));
    EXPECT_EQ(user, c.user);
  }
}

TEST(Accounts, LocalGroupsAreTheDirectMemberships) {
  TestMachine machine("domain-member");
  ASSERT_EQ(AddLocalUser(L"svc", L"", {L"Administrators", L"Backup Operators"}), ERROR_SUCCESS);
  struct Case {
    std::wstring user;
    std::uint32_t status;
    std::vector<std::wstring> groups;
  };
  // Administrators exists as an account name but is a group, so it gives the same status as a name
  // nobody has. A user who is found but has no direct groups is a success with an empty list, not
  // an error.
  const Case cases[] = {
      {L"svc", ERROR_SUCCESS, {L"Administrators", L"Backup Operators"}},
      {L"ORVA-SRV\\Administrator", ERROR_SUCCESS, {L"Administrators"}},
      // Through Domain Admins only: not a direct member of a local group.
      {L"CORP\\backupadmin", ERROR_SUCCESS, {}},
      {L"ghost", NERR_UserNotFound, {}},
      {L"Administrators", NERR_UserNotFound, {}},
  };
  for (const auto& c : cases) {
    std::vector<std::wstring> groups;
    EXPECT_EQ(NetUserGetLocalGroups(nullptr, c.user, groups), c.status) << c.user;
    EXPECT_EQ(groups, c.groups) << c.user;
  }
}

TEST(Accounts, TheLocalDatabaseListsItsOwnUsersAndLocalGroups) {
  struct Case {
    const char* profile;
    std::vector<std::wstring> users;
  };
  // A member lists its own accounts, not the domain's; a controller's own are the domain's.
  const Case cases[] = {
      {"default", {L"Administrator", L"Guest", L"svc"}},
      {"domain-member", {L"Administrator", L"Guest", L"svc"}},
      {"not-admin", {L"Administrator", L"Guest", L"jdoe", L"svc"}},
      {"domain-controller", {L"Administrator", L"svc"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.profile);
    TestMachine machine(c.profile);
    ASSERT_EQ(AddLocalUser(L"svc", L"", {L"Users"}), ERROR_SUCCESS);
    std::vector<std::wstring> users;
    EXPECT_EQ(NetUserEnum(nullptr, users), ERROR_SUCCESS);
    EXPECT_EQ(users, c.users);
    std::vector<std::wstring> groups;
    // localhost is taken as this machine, just as null is. The groups are compared in order, and
    // the same five are expected on each profile.
    EXPECT_EQ(NetLocalGroupEnum(L"localhost", groups), ERROR_SUCCESS);
    EXPECT_EQ(groups, (std::vector<std::wstring>{L"Administrators", L"Users", L"Guests", L"Power Users",
                                                 L"Backup Operators"}));
    EXPECT_EQ(NetUserEnum(L"\\elsewhere", users), ERROR_BAD_NETPATH);
    EXPECT_EQ(NetLocalGroupEnum(L"\\elsewhere", groups), ERROR_BAD_NETPATH);
  }
}

TEST(Accounts, TheLocatorKnowsOnlyTheMachinesOwnDomain) {
  struct Case {
    const char* profile;
    const wchar_t* domain;
    std::uint32_t flags;
    std::uint32_t status;
    std::wstring controller;
  };
  // The first flag describes the name passed in, the second the form of the name that comes back,
  // so this query for corp.example.com returns the controller's DNS name and not its flat one.
  constexpr std::uint32_t kDns = DS_IS_DNS_NAME | DS_RETURN_DNS_NAME;
  // Calling one name both flat and DNS is a contradiction and fails with ERROR_INVALID_FLAGS,
  // although CORP itself is known. A null domain means the machine's own, which the default
  // profile does not have.
  const Case cases[] = {
      {"domain-member", nullptr, 0, ERROR_SUCCESS, L"\\\\DC01"},
      {"domain-member", L"CORP", DS_IS_FLAT_NAME, ERROR_SUCCESS, L"\\\\DC01"},
      {"domain-member", L"corp.example.com", kDns, ERROR_SUCCESS, L"\\\\DC01.corp.example.com"},
      // The flat name is no DNS name, and another domain is not known here.
      {"domain-member", L"CORP", kDns, ERROR_NO_SUCH_DOMAIN, L""},
      {"domain-member", L"elsewhere.example", kDns, ERROR_NO_SUCH_DOMAIN, L""},
      {"domain-member", L"CORP", DS_IS_FLAT_NAME | DS_IS_DNS_NAME, ERROR_INVALID_FLAGS, L""},
      {"default", nullptr, kDns, ERROR_NO_SUCH_DOMAIN, L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.domain != nullptr ? c.domain : L"(own)");
    TestMachine machine(c.profile);
    DomainControllerInfo info;
    EXPECT_EQ(DsGetDcNameW(nullptr, c.domain, nullptr, c.flags, info), c.status);
    EXPECT_EQ(info.domainControllerName, c.controller);
  }
  // The machines of the loop are gone with their scope, so this last call needs one of its own.
  TestMachine machine("domain-member");
  DomainControllerInfo info;
  EXPECT_EQ(DsGetDcNameW(L"\\\\elsewhere", nullptr, nullptr, 0, info), ERROR_BAD_NETPATH);
}

TEST(Accounts, LogonChecksStoredHashesOnly) {
  TestMachine machine;
  ASSERT_EQ(AddLocalUser(L"backup", L"S3cret-pass", {L"Users"}), ERROR_SUCCESS);
  ASSERT_EQ(AddLocalUser(L"nopass", L"", {}), ERROR_SUCCESS);
  EXPECT_EQ(AddLocalUser(L"backup", L"x", {}), NERR_UserExists);
  EXPECT_EQ(AddLocalUser(L"other", L"x", {L"NoSuchGroup"}), NERR_GroupNotFound);
  // Twenty-one characters is one more than a Windows user name may have, and a slash is not
  // allowed in one.
  EXPECT_EQ(AddLocalUser(std::wstring(21, L'a'), L"x", {}), NERR_BadUsername);
  EXPECT_EQ(AddLocalUser(L"bad/name", L"x", {}), NERR_BadUsername);

  struct Case {
    std::wstring user;
    const wchar_t* domain;
    std::wstring password;
    bool ok;
    std::uint32_t error;
  };
  // A null domain, a dot and the machine's name all mean the local accounts. The user name ignores
  // case, the password does not. nopass was created with an empty password, yet a logon with that
  // same empty password fails, and an unknown user gives the same error as a wrong password.
  const Case cases[] = {
      {L"backup", nullptr, L"S3cret-pass", true, 0},
      {L"BACKUP", L".", L"S3cret-pass", true, 0},
      {L"backup", L"ORVA-SRV", L"S3cret-pass", true, 0},
      {L"backup", nullptr, L"s3cret-pass", false, ERROR_LOGON_FAILURE},
      {L"nopass", nullptr, L"", false, ERROR_LOGON_FAILURE},
      {L"ghost", nullptr, L"x", false, ERROR_LOGON_FAILURE},
  };
  for (const auto& c : cases) {
    TokenRef token;
    EXPECT_EQ(LogonUser(c.user, c.domain, c.password, token), c.ok) << c.user;
    if (!c.ok) {
      EXPECT_EQ(GetLastError(), c.error);
    }
  }
  TokenRef token;
  ASSERT_TRUE(LogonUser(L"backup", nullptr, L"S3cret-pass", token));
  // Starts as true so that the expected false can only come from the call.
  bool admin = true;
  ASSERT_TRUE(CheckTokenMembership(token, CreateWellKnownSid(WellKnownSid::BuiltinAdministrators), admin));
  EXPECT_FALSE(admin);

  // The database holds no clear text of the password.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((machine.Root() + "/machine.db").c_str(), &db), SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  // LIKE ignores the case of ASCII letters in SQLite, so the pattern would also find the text in
  // other capitals. count(*) yields one row even when nothing matches, which is why a row is
  // required next.
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM accounts WHERE password_hash LIKE '%S3cret%'",
                               -1, &stmt, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(stmt, 0), 0);
  // The statement has to be finalized first: sqlite3_close refuses a connection that still has one
  // open.
  sqlite3_finalize(stmt);
  sqlite3_close(db);
}

// Follows one thread through three states: the process's administrator token, the token of a plain
// user, and the first again. The null token in the membership checks stands for whichever is in
// effect at that moment.
TEST(Tokens, ImpersonationChangesTheEffectiveToken) {
  TestMachine machine;
  ASSERT_EQ(AddLocalUser(L"plain", L"pw-123456", {L"Users"}), ERROR_SUCCESS);
  TokenRef user;
  ASSERT_TRUE(LogonUser(L"plain", nullptr, L"pw-123456", user));
  const Sid admins = CreateWellKnownSid(WellKnownSid::BuiltinAdministrators);
  EXPECT_EQ(OpenThreadToken(), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_NO_TOKEN);
  ASSERT_TRUE(ImpersonateLoggedOnUser(user));
  bool member = true;
  ASSERT_TRUE(CheckTokenMembership(nullptr, admins, member));
  EXPECT_FALSE(member);
  std::wstring name;
  ASSERT_TRUE(GetUserName(name));
  EXPECT_EQ(name, L"plain");
  ASSERT_TRUE(RevertToSelf());
  ASSERT_TRUE(CheckTokenMembership(nullptr, admins, member));
  EXPECT_TRUE(member);
}

// Separates two properties of a privilege: being held by the token and being enabled in it.
// Adjusting can enable a held privilege but can't add one.
TEST(Tokens, PrivilegesAreAdjustedOnlyWhenHeld) {
  TestMachine machine("not-admin");
  const TokenRef token = OpenProcessToken();
  ASSERT_NE(token, nullptr);
  std::uint64_t timeZone = 0, shutdown = 0, takeOwnership = 0, changeNotify = 0;
  ASSERT_TRUE(LookupPrivilegeValue(L"SeTimeZonePrivilege", timeZone));
  ASSERT_TRUE(LookupPrivilegeValue(L"SeShutdownPrivilege", shutdown));
  ASSERT_TRUE(LookupPrivilegeValue(L"setakeownershipprivilege", takeOwnership));
  ASSERT_TRUE(LookupPrivilegeValue(L"SeChangeNotifyPrivilege", changeNotify));
  std::uint64_t unknown = 0;
  EXPECT_FALSE(LookupPrivilegeValue(L"SeNoSuchPrivilege", unknown));
  EXPECT_EQ(GetLastError(), ERROR_NO_SUCH_PRIVILEGE);

  EXPECT_TRUE(token->IsPrivilegeEnabled(changeNotify));
  EXPECT_FALSE(token->IsPrivilegeEnabled(timeZone));
  ASSERT_TRUE(AdjustTokenPrivileges(token, timeZone, SE_PRIVILEGE_ENABLED));
  // AdjustTokenPrivileges returns true even when it assigned nothing, so the last error has to be
  // read too: ERROR_SUCCESS here, ERROR_NOT_ALL_ASSIGNED below for a privilege the token lacks.
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  EXPECT_TRUE(token->IsPrivilegeEnabled(timeZone));
  // A server lets standard users not shut it down.
  EXPECT_FALSE(token->HoldsPrivilege(shutdown));
  ASSERT_TRUE(AdjustTokenPrivileges(token, takeOwnership, SE_PRIVILEGE_ENABLED));
  EXPECT_EQ(GetLastError(), ERROR_NOT_ALL_ASSIGNED);
  EXPECT_FALSE(token->HoldsPrivilege(takeOwnership));
}

}  // namespace
