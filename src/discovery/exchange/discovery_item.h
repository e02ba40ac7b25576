#pragma once
#include <memory>
#include <mutex>
#include <optional>

#include "discovery/exchange/node_strategies.h"
#include "discovery/exchange/server_discovery.h"

namespace MsExchangeBackup::Detail {

// An item over the server object (Server, Cluster) or the DAG object (Dag).
class DiscoveryItemImpl : public DiscoveryItem {
 public:
  // Without a type, the entry's category decides between Dag and Server on
  // first use. accessor and nodeIps may be null.
  DiscoveryItemImpl(std::shared_ptr<DedIzeriz::LdapFactory> factory, std::shared_ptr<DedIzeriz::LdapEntry> entry,
                    std::optional<ItemType> type, std::shared_ptr<GetCurrentNodeStrategy> currentNode,
                    std::shared_ptr<ClusterConfigAccesor> accessor, std::shared_ptr<GetNodeIpStrategy> nodeIps);
  DiscoveryItemImpl(const DiscoveryItemImpl&) = delete;
  DiscoveryItemImpl& operator=(const DiscoveryItemImpl&) = delete;

  std::wstring GetName() override;
  Common::Guid GetGuid() override;
  ItemType GetType() override;
  std::shared_ptr<ServerInfo> GetServerInfo() override;
  std::shared_ptr<ClusterInfo> GetClusterInfo() override;
  std::shared_ptr<DagInfo> GetDagInfo() override;

 private:
  std::shared_ptr<DedIzeriz::LdapFactory> factory_;
  std::shared_ptr<DedIzeriz::LdapEntry> entry_;
  std::mutex lock_;
  std::optional<ItemType> type_;
  std::shared_ptr<GetCurrentNodeStrategy> currentNode_;
  std::shared_ptr<ClusterConfigAccesor> accessor_;
  std::shared_ptr<GetNodeIpStrategy> nodeIps_;
};

}  // namespace MsExchangeBackup::Detail
