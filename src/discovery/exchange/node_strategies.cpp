/*
 * Supplies the interchangeable parts of a discovered item: the test for this machine, the opening
 * of a failover cluster and the source of node addresses. The accessor base class does the caching
 * and error handling, and its subclasses only say which cluster to open. Address lookups through a
 * cluster use the raising form of GetCluster, so a failed open reaches the caller as an exception.
 */
#include "discovery/exchange/node_strategies.h"

#include "discovery/common/error_makers.h"
#include "discovery/common/local_ip_addresses.h"
#include "discovery/common/text_helpers.h"

namespace MsExchangeBackup::Detail {

std::optional<bool> GetCurrentNodeStrategy::IsCurrentNode(const ServerInfo&) { return std::nullopt; }

std::optional<bool> GetCurrentNodeByIdStrategy::IsCurrentNode(const ServerInfo& server) {
  return cluster_->IsCurrentNode(server.Name);
}

std::optional<bool> GetCurrentNodeByNetworkNameStrategy::IsCurrentNode(const ServerInfo& server) {
  // DNS names do not distinguish case, so "MBX1.corp.local" and "mbx1.corp.local" are the same
  // machine.
  return DedIzeriz::EqualsIgnoreCase(server.NetworkAddress, dnsName_);
}

std::shared_ptr<DedIzeriz::WindowsCluster> ClusterConfigAccesor::GetCluster(Common::Error& error) {
  // Cleared first, so that a kept cluster is not returned together with a failure left over from
  // the caller's earlier use of the variable.
  error = Common::Error();
  if (!cluster_) cluster_ = Open(error);
  return cluster_;
}

std::shared_ptr<DedIzeriz::WindowsCluster> ClusterConfigAccesor::GetCluster() {
  Common::Error error;
  auto cluster = GetCluster(error);
  if (cluster) return cluster;
  // A failed open always says why; an unexplained one is still a failure.
  if (error.IsSet()) throw error;
  throw DedIzeriz::MakeExpressionError(COMMON_ERROR_LOCATION, "cluster");
}

std::shared_ptr<DedIzeriz::WindowsCluster> LocalClusterConfigAccesor::Open(Common::Error& error) {
  return DedIzeriz::OpenLocalWindowsCluster(error);
}

std::shared_ptr<DedIzeriz::WindowsCluster> NamedClusterConfigAccesor::Open(Common::Error& error) {
  return DedIzeriz::OpenWindowsCluster(name_, error);
}

void LocalhostIpNodeStrategy::GetNodeIps(const std::wstring&, std::vector<std::wstring>& addresses) {
  DedIzeriz::GetLocalIpAddresses(addresses, DedIzeriz::kIpv4Addresses);
}

void ClusterIpNodeStrategy::GetNodeIps(const std::wstring& node, std::vector<std::wstring>& addresses) {
  accessor_->GetCluster()->GetNodeIPAddresses(node, addresses);
}

}  // namespace MsExchangeBackup::Detail
