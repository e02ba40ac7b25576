#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "discovery/exchange/server_info.h"
#include "discovery/ldap/ldap_factory.h"

// What the Exchange discovery reads from directory entries, and how it
// searches the configuration partition.
namespace MsExchangeBackup {

// "cn"; raises 0x5B01F6 when the entry has none.
std::wstring GetEntryCommonName(DedIzeriz::LdapEntry& entry);
// "objectGUID"; raises 0x5B01F6 when the entry has none.
Common::Guid GetGuidFromEntry(DedIzeriz::LdapEntry& entry);
// The leaf of the entry's "objectCategory" is the DAG category.
bool IsDag(DedIzeriz::LdapEntry& entry);
// True when "msExchCurrentServerRoles" is there and has the mailbox bit.
bool HasMailboxRole(DedIzeriz::LdapEntry& entry);
// The server's record: roles, DNS name, name, version, GUID and DN; no
// addresses, state Unknown.
ServerInfo MakeServerInfo(DedIzeriz::LdapEntry& entry, std::optional<bool> isCurrentNode);

// The objects whose filter the template makes of the value, escaped; in the
// server's order, at most sizeLimit (0: all). The base is the configuration
// partition.
std::vector<std::wstring> SearchConfiguration(DedIzeriz::LdapFactory& factory, const wchar_t* filterTemplate,
                                              const std::wstring& value, std::int32_t sizeLimit);

inline constexpr const wchar_t* kServerByDnsNameFilter =
    L"(&(objectCategory=msExchExchangeServer)(networkAddress=ncacn_ip_tcp:{0}))";
inline constexpr const wchar_t* kServerByNetbiosNameFilter =
    L"(&(objectCategory=msExchExchangeServer)(networkAddress=netbios:{0}))";
inline constexpr const wchar_t* kDagMembersFilter =
    L"(&(objectCategory=msExchExchangeServer)(msExchMDBAvailabilityGroupLink={0}))";
inline constexpr const wchar_t* kDagDatabasesFilter =
    L"(&(|(objectCategory=msExchPrivateMDB)(objectCategory=msExchPublicMDB))"
    L"(msExchMasterServerOrAvailabilityGroup={0}))";

}  // namespace MsExchangeBackup
