#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "discovery/exchange/exchange_version.h"
#include "discovery/exchange/ldap_factory.h"

// The configuration of the Microsoft Exchange Server installed on this
// machine, from the registry and, when a directory is given, from it.
namespace MsExchangeBackup {

inline constexpr std::uint32_t kMailboxRoleNotRegistered = 0x5B000D;

// Version codes: 0 none or unsupported, 3 Exchange 2010, 4 2013, 5 2016, 6 2019.
struct ExchangeServerConfiguration {
  std::int32_t versionCode = 0;
  std::wstring serialNumber;
  std::optional<bool> mailboxRole;
  std::shared_ptr<DiscoveryItem> discoveryItem;
  std::shared_ptr<ServerInfo> serverInfo;
  std::wstring installationFolder;
  std::wstring binFolder;
  std::int32_t reserved1 = 0;
  std::int32_t reserved2 = 0;
};

// True when an installed Exchange Server was found (the record is filled). With
// a factory, the directory must know the local mailbox server, else 0x5B000D
// is raised; directory failures pass through.
bool GetLocalServerConfiguration(const std::shared_ptr<DedIzeriz::LdapFactory>& factory,
                                 ExchangeServerConfiguration& configuration);

}  // namespace MsExchangeBackup
