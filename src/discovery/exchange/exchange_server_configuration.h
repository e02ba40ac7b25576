#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "discovery/exchange/exchange_version.h"
#include "discovery/exchange/server_discovery.h"

// The configuration of the Microsoft Exchange Server installed on this
// machine, from the registry and, when a directory is given, from it.
namespace MsExchangeBackup {

inline constexpr std::uint32_t kMailboxRoleNotRegistered = 0x5B000D;

// Made with every field empty; filled by GetLocalServerConfiguration.
struct ExchangeServerConfiguration {
  // 0 none or unsupported, 3 Exchange 2010, 4 2013, 5 2016, 6 2019.
  std::int32_t versionCode = 0;
  // The local server object's "serialNumber".
  std::wstring serialNumber;
  std::optional<bool> mailboxRole;
  std::shared_ptr<DiscoveryItem> discoveryItem;
  std::shared_ptr<ServerInfo> serverInfo;
  // Without a trailing separator.
  std::wstring installationFolder;
  std::wstring binFolder;
  std::int32_t reserved1 = 0;
  std::int32_t reserved2 = 0;
};

// True when an installed Exchange Server was found (the record is filled).
// With a factory, the directory must know the local mailbox server, else
// 0x5B000D is raised; registry failures other than absence (0x15D03ED) and
// the directory's and the cluster's failures pass through.
bool GetLocalServerConfiguration(const std::shared_ptr<DedIzeriz::LdapFactory>& factory,
                                 ExchangeServerConfiguration& configuration);

}  // namespace MsExchangeBackup
