#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/system/guid.h"
#include "discovery/exchange/server_info.h"
#include "discovery/ldap/ldap_factory.h"

// The Exchange server of this machine as the directory's configuration
// partition describes it: a standalone mailbox server, a member of a
// database availability group (DAG), or a clustered mailbox server. Every
// operation reads the directory (and, where asked, the failover cluster)
// afresh and raises Common::Error.
namespace MsExchangeBackup {

inline constexpr std::uint32_t kEntryAttributeMissing = 0x5B01F6;
inline constexpr std::uint32_t kDagConfigurationInvalid = 0x5B01F8;
inline constexpr std::uint32_t kItemTypeInvalid = 0x5B01F9;
inline constexpr std::uint32_t kItemTypeUnknown = 0x5B01FB;

// One database of a DAG: its copies' servers and its owner.
class ClusterInfo {
 public:
  virtual ~ClusterInfo() = default;
  virtual std::wstring GetName() = 0;
  virtual Common::Guid GetGuid() = 0;
  // The owning server's DNS name.
  virtual std::wstring GetNetworkAddress() = 0;
  virtual std::wstring GetDn() = 0;
  virtual std::int32_t GetKind() = 0;
  // The servers holding a copy, in the directory's order; the list is cleared
  // first. With states, each server's node state comes from the cluster.
  virtual void GetNodeList(std::vector<std::shared_ptr<ServerInfo>>& nodes, bool withStates) = 0;
  // The owning server with its node state.
  virtual ServerInfo GetOwner() = 0;
  virtual bool IsOwnerOnline() = 0;
};

class DagInfo {
 public:
  virtual ~DagInfo() = default;
  virtual std::wstring GetName() = 0;
  virtual Common::Guid GetGuid() = 0;
  // The DAG's name in its first member's DNS domain; computed once. Raises
  // 0x5B01F8 for a DAG without members.
  virtual std::wstring GetNetworkAddress() = 0;
  // The member servers in search order; the list is cleared first.
  virtual void GetNodeList(std::vector<std::shared_ptr<ServerInfo>>& nodes, bool withStates) = 0;
  // The mailbox and public-folder databases; the list is cleared first.
  virtual void GetDatabases(std::vector<std::shared_ptr<ClusterInfo>>& databases) = 0;
  virtual std::wstring GetDn() = 0;
  // Whether the failover cluster of some member opens. Members without a
  // cluster service or out of reach are passed over; other failures raise.
  virtual bool IsClusterReachable() = 0;
};

class DiscoveryItem {
 public:
  enum ItemType : std::int32_t { Server = 0, Cluster = 1, Dag = 2 };

  virtual ~DiscoveryItem() = default;
  virtual std::wstring GetName() = 0;
  virtual Common::Guid GetGuid() = 0;
  virtual ItemType GetType() = 0;
  // A Server item's record, read afresh; other types raise 0x5B01F9.
  virtual std::shared_ptr<ServerInfo> GetServerInfo() = 0;
  // Clustered mailbox servers are not supported: always raises 0x5B01F9.
  virtual std::shared_ptr<ClusterInfo> GetClusterInfo() = 0;
  // A Dag item's record; other types raise 0x5B01F9.
  virtual std::shared_ptr<DagInfo> GetDagInfo() = 0;
};

class ServerDiscoverer {
 public:
  virtual ~ServerDiscoverer() = default;
  // The item of this machine's server, or null. When an item is found the
  // slot holds this machine's server record, in state Online.
  virtual std::shared_ptr<DiscoveryItem> Discover(std::shared_ptr<ServerInfo>& slot) = 0;
};

// Null without a factory.
std::unique_ptr<ServerDiscoverer> CreateLocalServerDiscovererOverLdap(std::shared_ptr<DedIzeriz::LdapFactory> factory);

}  // namespace MsExchangeBackup
