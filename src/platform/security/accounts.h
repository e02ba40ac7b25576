#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/system/last_error.h"
#include "platform/security/sid.h"
#include "platform/security/token.h"

// Accounts of the emulated machine: users, groups, aliases and well-known
// principals with their SIDs, group memberships and rights, kept in the
// machine database, plus the domain the machine belongs to. Passwords are
// stored only as salted PBKDF2 hashes.
namespace Platform {

namespace Win32 {
inline constexpr std::uint32_t ERROR_LOGON_FAILURE = 1326;
inline constexpr std::uint32_t ERROR_ACCOUNT_RESTRICTION = 1327;
inline constexpr std::uint32_t ERROR_ACCOUNT_DISABLED = 1331;
inline constexpr std::uint32_t ERROR_NONE_MAPPED = 1332;
inline constexpr std::uint32_t ERROR_LOGON_TYPE_NOT_GRANTED = 1385;
inline constexpr std::uint32_t ERROR_PASSWORD_MUST_CHANGE = 1907;
inline constexpr std::uint32_t ERROR_ACCOUNT_LOCKED_OUT = 1909;
inline constexpr std::uint32_t RPC_S_SERVER_UNAVAILABLE = 1722;
inline constexpr std::uint32_t NERR_BadUsername = 2202;
inline constexpr std::uint32_t NERR_GroupNotFound = 2220;
inline constexpr std::uint32_t NERR_UserNotFound = 2221;
inline constexpr std::uint32_t NERR_UserExists = 2224;
inline constexpr std::uint32_t NERR_DCNotFound = 2453;
}  // namespace Win32

enum class SidNameUse : std::uint32_t {
  User = 1,
  Group = 2,
  Domain = 3,
  Alias = 4,
  WellKnownGroup = 5,
  DeletedAccount = 6,
  Invalid = 7,
  Unknown = 8,
  Computer = 9,
};

struct AccountName {
  std::wstring name;
  std::wstring domain;
  SidNameUse use = SidNameUse::Unknown;
};

// LookupAccountName on the local system: "name", "DOMAIN\name" or
// "DOMAIN\" (the domain itself). An unqualified name is looked up among the
// well-known names, BUILTIN, the local accounts, then the machine's domain.
// systemName null, empty or the computer's name; another one gives
// RPC_S_SERVER_UNAVAILABLE. False with ERROR_NONE_MAPPED when there is no match.
bool LookupAccountName(const wchar_t* systemName, const std::wstring& account, Sid& sid,
                       AccountName& found);

// LookupAccountSid; false with ERROR_NONE_MAPPED for an unknown SID.
bool LookupAccountSid(const wchar_t* systemName, const Sid& sid, AccountName& found);

// NetUserGetLocalGroups at level 0 without LG_INCLUDE_INDIRECT: the names of
// the local groups the user is a direct member of. Returns a NET_API_STATUS:
// 0, NERR_UserNotFound, ERROR_BAD_NETPATH.
std::uint32_t NetUserGetLocalGroups(const wchar_t* serverName, const std::wstring& userName,
                                    std::vector<std::wstring>& groups);

// NetUserEnum at level 0 with FILTER_NORMAL_ACCOUNT: the names of the users
// of the local account database (the machine's own; on a domain controller
// the domain's), disabled ones too, in the order they were made. Returns a
// NET_API_STATUS: 0, or ERROR_BAD_NETPATH for another computer.
std::uint32_t NetUserEnum(const wchar_t* serverName, std::vector<std::wstring>& users);

// NetLocalGroupEnum at level 0: the names of the local groups, BUILTIN's and
// the machine's own, in the order they were made. 0 or ERROR_BAD_NETPATH.
std::uint32_t NetLocalGroupEnum(const wchar_t* serverName, std::vector<std::wstring>& groups);

// NetGetDCName: "\\" and the name of the domain's primary controller.
// NERR_DCNotFound when the machine is in no domain (or domainName is not its
// domain).
std::uint32_t NetGetDCName(const wchar_t* serverName, const wchar_t* domainName, std::wstring& dcName);

namespace Win32 {
inline constexpr std::uint32_t ERROR_NO_SUCH_DOMAIN = 1355;

inline constexpr std::uint32_t DS_FORCE_REDISCOVERY = 0x00000001;
inline constexpr std::uint32_t DS_DIRECTORY_SERVICE_REQUIRED = 0x00000010;
inline constexpr std::uint32_t DS_IS_FLAT_NAME = 0x00010000;
inline constexpr std::uint32_t DS_IS_DNS_NAME = 0x00020000;
inline constexpr std::uint32_t DS_RETURN_DNS_NAME = 0x40000000;
inline constexpr std::uint32_t DS_RETURN_FLAT_NAME = 0x80000000;
}  // namespace Win32

struct DomainControllerInfo {
  std::wstring domainControllerName;  // "\\" and the controller's name
  std::wstring domainName;            // in the form the flags asked for
  std::wstring dnsForestName;
};

// DsGetDcNameW: the controller of the machine's domain (domainName null or
// empty), named by its flat or DNS name (only the DNS name with
// DS_IS_DNS_NAME, only the flat one with DS_IS_FLAT_NAME). With
// DS_RETURN_DNS_NAME a controller recorded by its host name alone is given
// with the domain's DNS suffix. ERROR_NO_SUCH_DOMAIN for any other domain, on
// a machine in no domain and when no controller is recorded;
// ERROR_INVALID_FLAGS for both name forms at once; ERROR_BAD_NETPATH for
// another computer.
std::uint32_t DsGetDcNameW(const wchar_t* computerName, const wchar_t* domainName, const wchar_t* siteName,
                           std::uint32_t flags, DomainControllerInfo& info);

namespace Win32 {
inline constexpr std::uint32_t DSROLE_PRIMARY_DS_RUNNING = 0x1;
inline constexpr std::uint32_t DSROLE_PRIMARY_DS_READONLY = 0x8;
inline constexpr std::uint32_t DSROLE_PRIMARY_DOMAIN_GUID_PRESENT = 0x01000000;
}  // namespace Win32

enum class DsRoleMachineRole : std::uint32_t {
  StandaloneWorkstation = 0,
  MemberWorkstation = 1,
  StandaloneServer = 2,
  MemberServer = 3,
  BackupDomainController = 4,
  PrimaryDomainController = 5,
};

struct DsRolePrimaryDomainInfoBasic {
  DsRoleMachineRole machineRole = DsRoleMachineRole::StandaloneWorkstation;
  std::uint32_t flags = 0;
  std::wstring domainNameFlat;
  std::wstring domainNameDns;
  std::wstring domainForestName;
};

// DsRoleGetPrimaryDomainInformation at the basic level; a Win32 code.
std::uint32_t DsRoleGetPrimaryDomainInformation(const wchar_t* serverName,
                                                DsRolePrimaryDomainInfoBasic& info);

// LogonUser: a token for the account when the password matches its stored
// hash. domain null, empty or "." is the local machine. False with
// ERROR_LOGON_FAILURE (also for an account without a password) or
// ERROR_ACCOUNT_DISABLED.
bool LogonUser(const std::wstring& user, const wchar_t* domain, const std::wstring& password,
               TokenRef& token);

// GetUserName: the effective token's user name (without domain).
bool GetUserName(std::wstring& name);

// Machine administration for tests and the machine tool. A local user made
// with an empty password cannot log on; localGroups name groups of BUILTIN
// or of the machine. Returns a NET_API_STATUS: NERR_UserExists,
// NERR_GroupNotFound, NERR_UserNotFound, NERR_BadUsername (empty, longer than
// 20 characters or with a character Windows refuses in user names).
std::uint32_t AddLocalUser(const std::wstring& name, const std::wstring& password,
                           const std::vector<std::wstring>& localGroups);
std::uint32_t SetUserPassword(const std::wstring& name, const std::wstring& password);

}  // namespace Platform
