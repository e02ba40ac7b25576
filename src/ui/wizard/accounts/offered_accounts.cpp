#include "ui/wizard/accounts/offered_accounts.h"

#include <algorithm>

#include "core/strings/to_lower.h"
#include "platform/security/accounts.h"

namespace OrvaInstaller {

namespace EI = EnterpriseInstaller;

namespace {

// The picker's filter bits of groups: universal, global and domain-local
// groups of a domain; local and global groups of a downlevel scope.
constexpr std::uint32_t kUplevelGroupFilters = 0x3F0;
constexpr std::uint32_t kDownlevelFilterFlag = 0x80000000;
constexpr std::uint32_t kDownlevelGroupFilters = 0x6;

// sAMAccountType of an ordinary user, and of a global group.
constexpr wchar_t kDirectoryUsers[] = L"(sAMAccountType=805306368)";
constexpr wchar_t kDirectoryUsersAndGroups[] = L"(|(sAMAccountType=805306368)(sAMAccountType=268435456))";

EI::DirectoryPickerItem MakeItem(const std::wstring& domain, const std::wstring& name) {
  return {name, L"WinNT://" + domain + L"/" + name, L""};
}

void SortByName(std::vector<EI::DirectoryPickerItem>& items) {
  std::sort(items.begin(), items.end(), [](const EI::DirectoryPickerItem& a, const EI::DirectoryPickerItem& b) {
    return EI::ToLower(OfferedAccountName(a)) < EI::ToLower(OfferedAccountName(b));
  });
}

// The names, each with the domain the account database puts it in, when it
// is of that use and not in BUILTIN.
void AddLocalAccounts(const std::vector<std::wstring>& names, Platform::SidNameUse use,
                      std::vector<EI::DirectoryPickerItem>& items) {
  for (const std::wstring& name : names) {
    Platform::Sid sid;
    Platform::AccountName found;
    if (!Platform::LookupAccountName(nullptr, name, sid, found) || found.use != use) continue;
    if (found.domain == L"BUILTIN") continue;
    items.push_back(MakeItem(found.domain, found.name));
  }
}

}  // namespace

bool AsksForGroups(const EI::DirectoryPickerRequest& request) {
  const bool downlevelGroups = (request.downlevelFilter & kDownlevelFilterFlag) != 0 &&
                               (request.downlevelFilter & kDownlevelGroupFilters) != 0;
  return (request.uplevelFilter & kUplevelGroupFilters) != 0 || downlevelGroups;
}

std::wstring OfferedAccountName(const EI::DirectoryPickerItem& item) { return EI::AccountFromAdsPath(item.adsPath); }

std::vector<EI::DirectoryPickerItem> ListMachineAccounts(bool groups) {
  std::vector<EI::DirectoryPickerItem> items;
  std::vector<std::wstring> names;
  if (Platform::NetUserEnum(nullptr, names) == 0) AddLocalAccounts(names, Platform::SidNameUse::User, items);
  names.clear();
  if (groups && Platform::NetLocalGroupEnum(nullptr, names) == 0) {
    AddLocalAccounts(names, Platform::SidNameUse::Alias, items);
  }
  SortByName(items);
  return items;
}

std::wstring JoinedDomainName() {
  Platform::DsRolePrimaryDomainInfoBasic info;
  if (Platform::DsRoleGetPrimaryDomainInformation(nullptr, info) != 0) return L"";
  const bool joined = info.machineRole != Platform::DsRoleMachineRole::StandaloneWorkstation &&
                      info.machineRole != Platform::DsRoleMachineRole::StandaloneServer;
  return joined ? info.domainNameFlat : L"";
}

std::vector<EI::DirectoryPickerItem> ListDirectoryAccounts(DedIzeriz::LdapFactory& directory,
                                                           const std::wstring& domain, bool groups, bool& more) {
  more = false;
  std::vector<EI::DirectoryPickerItem> items;
  const std::wstring base = directory.GetContextDn(DedIzeriz::DefaultNamingContext);
  if (base.empty()) return items;
  std::vector<std::wstring> dns;
  directory.SearchEntries(base, groups ? kDirectoryUsersAndGroups : kDirectoryUsers, kMaxDirectoryAccounts, dns);
  more = dns.size() >= static_cast<std::size_t>(kMaxDirectoryAccounts);
  for (const std::wstring& dn : dns) {
    const std::unique_ptr<DedIzeriz::LdapEntry> entry = directory.GetEntry(dn);
    std::wstring name;
    // Account names hold neither separator; one that does could not travel
    // in the picker's path or come back whole as DOMAIN\name.
    if (!entry->GetStringParameter(L"sAMAccountName", name) || name.empty() ||
        name.find_first_of(L"/\\") != std::wstring::npos) {
      continue;
    }
    EI::DirectoryPickerItem item = MakeItem(domain, name);
    entry->GetStringParameter(L"displayName", item.name);
    entry->GetStringParameter(L"userPrincipalName", item.upn);
    items.push_back(std::move(item));
  }
  SortByName(items);
  return items;
}

}  // namespace OrvaInstaller
