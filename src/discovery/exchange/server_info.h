#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/system/guid.h"

// One Exchange server as the discovery describes it.
namespace MsExchangeBackup {

struct ServerInfo {
  enum Role : std::uint32_t { Mailbox = 0x1, ClientAccess = 0x2 };
  enum StateType : std::int32_t { Unknown = 0, Offline = 1, Online = 2 };

  // "cn" of the server object.
  std::wstring Name;
  // The DNS name: the "ncacn_ip_tcp:" network address.
  std::wstring NetworkAddress;
  // Numeric addresses; empty unless a node-address strategy filled them.
  std::vector<std::wstring> IpAddresses;
  std::wstring DistinguishedName;
  Common::Guid Guid;
  // 0 none, 3 Exchange 2010, 4 2013, 5 2016, 6 2019 (from "serialNumber").
  std::int32_t Version = 0;
  // Role bits.
  std::uint32_t Roles = 0;
  std::int32_t State = Unknown;
  // Whether the server is this machine; empty when undecided.
  std::optional<bool> IsCurrentNode;
};

}  // namespace MsExchangeBackup
