/*
 * Turns Exchange server entries of the directory into ServerInfo records and finds entries by
 * searching the configuration partition. SearchConfiguration gives back distinguished names only,
 * so a caller needs an LdapEntry for a name before the other functions can read it. MakeServerInfo
 * gathers the single reads into one record. A missing "cn" or "objectGUID" raises an error, while
 * missing roles just count as not held.
 */
#include "discovery/exchange/server_entries.h"

#include "discovery/common/error_makers.h"
#include "discovery/common/text_helpers.h"
#include "discovery/exchange/server_discovery.h"
#include "discovery/ldap/exchange_server_attributes.h"
#include "discovery/ldap/ldap_dn.h"
#include "discovery/ldap/ldap_filter.h"

namespace MsExchangeBackup {
namespace {

// These are bits of the directory attribute, not of ServerInfo::Role, where the same two roles are
// 0x1 and 0x2.
constexpr std::uint32_t kMailboxRoleBit = 0x2;
constexpr std::uint32_t kClientAccessRoleBit = 0x4;

Common::Error AttributeMissing(DedIzeriz::LdapEntry& entry, const wchar_t* attribute) {
  return DedIzeriz::MakeFormattedError(COMMON_ERROR_LOCATION, kEntryAttributeMissing,
                                       L"Entry '{0}' does not have attribute '{1}'.", entry.GetDn(), attribute);
}

// An entry without the attribute gives false, the same answer as one whose bit is clear.
bool HasRole(DedIzeriz::LdapEntry& entry, std::uint32_t bit) {
  std::uint32_t roles = 0;
  return entry.GetDwordParameter(L"msExchCurrentServerRoles", roles) && (roles & bit) != 0;
}

}  // namespace

std::wstring GetEntryCommonName(DedIzeriz::LdapEntry& entry) {
  std::wstring name;
  if (!entry.GetStringParameter(L"cn", name)) throw AttributeMissing(entry, L"cn");
  return name;
}

Common::Guid GetGuidFromEntry(DedIzeriz::LdapEntry& entry) {
  Common::Guid guid;
  if (!entry.GetGuidParameter(L"objectGUID", guid)) throw AttributeMissing(entry, L"objectGUID");
  return guid;
}

// Compares only the leaf of the category's DN and ignores case, so the path of the schema
// container does not matter.
bool IsDag(DedIzeriz::LdapEntry& entry) {
  return DedIzeriz::EqualsIgnoreCase(DedIzeriz::GetDnLeafValue(entry.GetObjectCategory()),
                                     L"MS-EXCH-MDB-AVAILABILITY-GROUP");
}

bool HasMailboxRole(DedIzeriz::LdapEntry& entry) { return HasRole(entry, kMailboxRoleBit); }

// Raises an error when the TCP network address, "cn" or "objectGUID" is missing, so no half-filled
// record gets out. A missing version is no error and leaves 0.
ServerInfo MakeServerInfo(DedIzeriz::LdapEntry& entry, std::optional<bool> isCurrentNode) {
  ServerInfo info;
  // The bits are translated one by one, not copied: a directory value of 0x6 becomes 0x3 here, and
  // bits of other roles are dropped.
  if (HasRole(entry, kMailboxRoleBit)) info.Roles |= ServerInfo::Mailbox;
  if (HasRole(entry, kClientAccessRoleBit)) info.Roles |= ServerInfo::ClientAccess;
  info.NetworkAddress = GetServerNetworkAddress(entry);
  info.Name = GetEntryCommonName(entry);
  info.Version = GetServerVersion(entry);
  info.Guid = GetGuidFromEntry(entry);
  info.DistinguishedName = entry.GetDn();
  info.IsCurrentNode = isCurrentNode;
  return info;
}

std::vector<std::wstring> SearchConfiguration(DedIzeriz::LdapFactory& factory, const wchar_t* filterTemplate,
                                              const std::wstring& value, std::int32_t sizeLimit) {
  const std::wstring base = factory.GetContextDn(DedIzeriz::ConfigurationNamingContext);
  // Host names and DNs alike: nothing read from outside may change the filter's shape.
  const std::wstring filter = Common::Format(filterTemplate, DedIzeriz::EscapeLdapFilterValue(value));
  std::vector<std::wstring> dns;
  factory.SearchEntries(base, filter, sizeLimit, dns);
  return dns;
}

}  // namespace MsExchangeBackup
