#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "discovery/common/windows_cluster.h"
#include "discovery/exchange/server_info.h"

// How a discovered item decides which server is this machine, where a node's
// addresses come from, and which failover cluster it asks.
namespace MsExchangeBackup::Detail {

class GetCurrentNodeStrategy {
 public:
  virtual ~GetCurrentNodeStrategy() = default;
  // Empty: undecided.
  virtual std::optional<bool> IsCurrentNode(const ServerInfo& server);
};

// The cluster knows its nodes: the server's name is a node of this machine.
class GetCurrentNodeByIdStrategy : public GetCurrentNodeStrategy {
 public:
  explicit GetCurrentNodeByIdStrategy(std::shared_ptr<DedIzeriz::WindowsCluster> cluster)
      : cluster_(std::move(cluster)) {}
  std::optional<bool> IsCurrentNode(const ServerInfo& server) override;

 private:
  std::shared_ptr<DedIzeriz::WindowsCluster> cluster_;
};

// The server's DNS name is this machine's.
class GetCurrentNodeByNetworkNameStrategy : public GetCurrentNodeStrategy {
 public:
  explicit GetCurrentNodeByNetworkNameStrategy(std::wstring dnsName) : dnsName_(std::move(dnsName)) {}
  std::optional<bool> IsCurrentNode(const ServerInfo& server) override;

 private:
  std::wstring dnsName_;
};

// Keeps the first cluster that opened; a failed open is tried again next time.
class ClusterConfigAccesor {
 public:
  virtual ~ClusterConfigAccesor() = default;
  // Empty with the failure in error.
  std::shared_ptr<DedIzeriz::WindowsCluster> GetCluster(Common::Error& error);
  // Raises the failure.
  std::shared_ptr<DedIzeriz::WindowsCluster> GetCluster();

 protected:
  explicit ClusterConfigAccesor(std::shared_ptr<DedIzeriz::WindowsCluster> opened = nullptr)
      : cluster_(std::move(opened)) {}
  virtual std::shared_ptr<DedIzeriz::WindowsCluster> Open(Common::Error& error) = 0;

 private:
  std::shared_ptr<DedIzeriz::WindowsCluster> cluster_;
};

// This machine's cluster, or one already opened.
class LocalClusterConfigAccesor : public ClusterConfigAccesor {
 public:
  explicit LocalClusterConfigAccesor(std::shared_ptr<DedIzeriz::WindowsCluster> opened = nullptr)
      : ClusterConfigAccesor(std::move(opened)) {}

 protected:
  std::shared_ptr<DedIzeriz::WindowsCluster> Open(Common::Error& error) override;
};

class NamedClusterConfigAccesor : public ClusterConfigAccesor {
 public:
  explicit NamedClusterConfigAccesor(std::wstring name) : name_(std::move(name)) {}

 protected:
  std::shared_ptr<DedIzeriz::WindowsCluster> Open(Common::Error& error) override;

 private:
  std::wstring name_;
};

class GetNodeIpStrategy {
 public:
  // The node's numeric addresses (the list is replaced).
  virtual void GetNodeIps(const std::wstring& node, std::vector<std::wstring>& addresses) = 0;
  virtual ~GetNodeIpStrategy() = default;
};

// This machine's IPv4 addresses, whatever the node.
class LocalhostIpNodeStrategy : public GetNodeIpStrategy {
 public:
  void GetNodeIps(const std::wstring& node, std::vector<std::wstring>& addresses) override;
};

// The cluster's addresses of the node.
class ClusterIpNodeStrategy : public GetNodeIpStrategy {
 public:
  explicit ClusterIpNodeStrategy(std::shared_ptr<ClusterConfigAccesor> accessor) : accessor_(std::move(accessor)) {}
  void GetNodeIps(const std::wstring& node, std::vector<std::wstring>& addresses) override;

 private:
  std::shared_ptr<ClusterConfigAccesor> accessor_;
};

}  // namespace MsExchangeBackup::Detail
