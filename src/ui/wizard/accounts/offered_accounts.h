#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "discovery/ldap/ldap_factory.h"
#include "installer/framework/accounts/select_users.h"

// The accounts the installer's account picker offers, each as the directory
// object picker describes one: its name, "WinNT://DOMAIN/name" (so the
// logon pages turn it into DOMAIN\name) and, for a directory user, its user
// principal name. The machine's own accounts come from its account database,
// a domain's from the domain's directory over LDAP.
namespace OrvaInstaller {

// More are not offered; the picker says so.
inline constexpr std::int32_t kMaxDirectoryAccounts = 1000;

// Whether the request asks for groups besides users.
bool AsksForGroups(const EnterpriseInstaller::DirectoryPickerRequest& request);

// "DOMAIN\name", as the logon pages show the account.
std::wstring OfferedAccountName(const EnterpriseInstaller::DirectoryPickerItem& item);

// The users of this machine's account database (on a domain controller, the
// domain's), with `groups` also its own local groups but not the built-in
// ones, sorted without case.
std::vector<EnterpriseInstaller::DirectoryPickerItem> ListMachineAccounts(bool groups);

// The NetBIOS name of the domain this machine is joined to; empty for a
// machine in a workgroup.
std::wstring JoinedDomainName();

// The users (with `groups` also the global groups) of the directory's default
// naming context, named in `domain`, sorted without case; at most
// kMaxDirectoryAccounts of them, and `more` tells whether the directory held
// that many. Raises the directory's errors.
std::vector<EnterpriseInstaller::DirectoryPickerItem> ListDirectoryAccounts(DedIzeriz::LdapFactory& directory,
                                                                            const std::wstring& domain, bool groups,
                                                                            bool& more);

}  // namespace OrvaInstaller
