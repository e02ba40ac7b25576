#pragma once
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "discovery/exchange/node_strategies.h"
#include "discovery/exchange/server_discovery.h"

// The records of a database availability group and of its databases.
namespace MsExchangeBackup::Detail {

class DagInfoImpl : public DagInfo, public std::enable_shared_from_this<DagInfoImpl> {
 public:
  // accessor and nodeIps may be null: the cluster is then opened by the
  // member's name, and no addresses are read.
  DagInfoImpl(std::shared_ptr<DedIzeriz::LdapFactory> factory, std::shared_ptr<DedIzeriz::LdapEntry> entry,
              std::shared_ptr<GetCurrentNodeStrategy> currentNode, std::shared_ptr<ClusterConfigAccesor> accessor,
              std::shared_ptr<GetNodeIpStrategy> nodeIps);
  DagInfoImpl(const DagInfoImpl&) = delete;
  DagInfoImpl& operator=(const DagInfoImpl&) = delete;

  std::wstring GetName() override;
  Common::Guid GetGuid() override;
  std::wstring GetNetworkAddress() override;
  void GetNodeList(std::vector<std::shared_ptr<ServerInfo>>& nodes, bool withStates) override;
  void GetDatabases(std::vector<std::shared_ptr<ClusterInfo>>& databases) override;
  std::wstring GetDn() override;
  bool IsClusterReachable() override;

  // A member's record: current-node answer, addresses by its NetBIOS name and,
  // when asked, its state in the member's cluster (whose failure raises).
  std::shared_ptr<ServerInfo> MakeMemberServerInfo(DedIzeriz::LdapEntry& server, bool withState);

 private:
  std::vector<std::wstring> Members();
  // The accessor's cluster, or the cluster of that name (kept once it opened).
  std::shared_ptr<DedIzeriz::WindowsCluster> ClusterOf(const std::wstring& name, Common::Error& error);

  std::shared_ptr<DedIzeriz::LdapEntry> entry_;
  std::shared_ptr<DedIzeriz::LdapFactory> factory_;
  std::shared_ptr<GetCurrentNodeStrategy> currentNode_;
  std::shared_ptr<GetNodeIpStrategy> nodeIps_;
  std::mutex lock_;
  std::shared_ptr<ClusterConfigAccesor> accessor_;
  std::optional<std::wstring> networkAddress_;
};

// One mailbox or public-folder database of a DAG.
class DBInfoImpl : public ClusterInfo {
 public:
  DBInfoImpl(std::shared_ptr<DedIzeriz::LdapFactory> factory, std::shared_ptr<DedIzeriz::LdapEntry> entry,
             std::shared_ptr<DagInfoImpl> dag)
      : factory_(std::move(factory)), entry_(std::move(entry)), dag_(std::move(dag)) {}
  DBInfoImpl(const DBInfoImpl&) = delete;
  DBInfoImpl& operator=(const DBInfoImpl&) = delete;

  std::wstring GetName() override;
  Common::Guid GetGuid() override;
  std::wstring GetNetworkAddress() override;
  std::wstring GetDn() override;
  std::int32_t GetKind() override;
  void GetNodeList(std::vector<std::shared_ptr<ServerInfo>>& nodes, bool withStates) override;
  ServerInfo GetOwner() override;
  bool IsOwnerOnline() override;

 private:
  // The server named by "msExchOwningServer"; raises 0x5B01F6 without one.
  std::unique_ptr<DedIzeriz::LdapEntry> GetDagDbOwner();

  std::shared_ptr<DedIzeriz::LdapFactory> factory_;
  std::shared_ptr<DedIzeriz::LdapEntry> entry_;
  std::shared_ptr<DagInfoImpl> dag_;
};

}  // namespace MsExchangeBackup::Detail
