/*
 * Finds the directory entry of the Exchange server on this machine and wraps it in an item. The
 * machine's DNS name is tried first; only when that gives nothing are the groups of the local
 * failover cluster searched. Each item is built with the strategies that fit its kind, which later
 * tell it which node is this machine and where node addresses come from.
 */
#include "discovery/common/machine_names.h"
#include "discovery/common/text_helpers.h"
#include "discovery/exchange/discovery_item.h"
#include "discovery/exchange/server_discovery.h"
#include "discovery/exchange/server_entries.h"
#include "discovery/ldap/exchange_server_attributes.h"

namespace MsExchangeBackup {
namespace {

using namespace Detail;

class LocalMailServerDiscovererOverLdap : public ServerDiscoverer {
 public:
  explicit LocalMailServerDiscovererOverLdap(std::shared_ptr<DedIzeriz::LdapFactory> factory)
      : factory_(std::move(factory)) {}

  std::shared_ptr<DiscoveryItem> Discover(std::shared_ptr<ServerInfo>& slot) override {
    auto item = FindServerByNetworkAddress(slot);
    // Reached also when the directory knows the machine but its server is outside a DAG and has no
    // mailbox role, since the first search returns null for that as well.
    if (!item) item = FindClusteredMailboxServer();
    // Finding the server from the machine itself is enough for the Online state; no cluster is
    // asked.
    if (item && slot) slot->State = ServerInfo::Online;
    return item;
  }

 private:
  // This machine's DNS name among the servers' "ncacn_ip_tcp:" addresses.
  std::shared_ptr<DiscoveryItem> FindServerByNetworkAddress(std::shared_ptr<ServerInfo>& slot) {
    const std::wstring name = DedIzeriz::GetCurrentComputerName(DedIzeriz::DnsFullyQualifiedName);
    const std::vector<std::wstring> found = SearchConfiguration(*factory_, kServerByDnsNameFilter, name, 1);
    if (found.empty()) return nullptr;
    std::shared_ptr<DedIzeriz::LdapEntry> server = factory_->GetEntry(found.front());
    std::wstring dagDn;
    // The link decides the kind of item. For a DAG member the item is built from the DAG's entry,
    // while the slot gets the member server's own record, and the mailbox role is not tested on
    // this path.
    if (server->GetStringParameter(L"msExchMDBAvailabilityGroupLink", dagDn)) {
      std::shared_ptr<DedIzeriz::LdapEntry> dag = factory_->GetEntry(dagDn);
      slot = std::make_shared<ServerInfo>(MakeServerInfo(*server, true));
      // One accessor serves both the item and its address strategy, so they share a single opened
      // cluster. Nothing is opened here; that waits for the first request.
      auto accessor = std::make_shared<LocalClusterConfigAccesor>();
      return std::make_shared<DiscoveryItemImpl>(factory_, dag, DiscoveryItem::Dag,
                                                 std::make_shared<GetCurrentNodeByNetworkNameStrategy>(slot->NetworkAddress),
                                                 accessor, std::make_shared<ClusterIpNodeStrategy>(accessor));
    }
    if (!HasMailboxRole(*server)) return nullptr;
    // A standalone server gets no cluster accessor, so its node addresses are taken from the local
    // machine.
    auto item = std::make_shared<DiscoveryItemImpl>(
        factory_, server, DiscoveryItem::Server,
        std::make_shared<GetCurrentNodeByNetworkNameStrategy>(GetServerNetworkAddress(*server)), nullptr,
        std::make_shared<LocalhostIpNodeStrategy>());
    // Filled from the item itself, so the slot describes the same directory entry as the returned
    // item.
    slot = item->GetServerInfo();
    return item;
  }

  // A clustered mailbox server whose network name a group of this node's
  // failover cluster carries.
  std::shared_ptr<DiscoveryItem> FindClusteredMailboxServer() {
    Common::Error error;
    const std::shared_ptr<DedIzeriz::WindowsCluster> cluster = DedIzeriz::OpenLocalWindowsCluster(error);
    if (!cluster) {
      // A machine without the cluster service is an ordinary case and means no clustered server.
      // Any other failure to open is raised, as null would wrongly say that the search was
      // completed.
      if (DedIzeriz::IsNoClusterServiceError(error)) return nullptr;
      throw error;
    }
    std::vector<std::wstring> groups;
    cluster->GetGroups(groups);
    const std::wstring domain = DedIzeriz::GetCurrentDomainName();
    for (const std::wstring& group : groups) {
      // The cluster also lists groups that this machine takes no part in; a server found through
      // one of those would not be this machine's.
      if (!GroupHasCurrentNode(*cluster, group)) continue;
      const Core::Optional<std::wstring> instance = cluster->GetClusterInstanceName(group);
      if (!instance) continue;
      const std::shared_ptr<DedIzeriz::LdapEntry> server =
          FindServerByNetbiosName(instance.Get(COMMON_ERROR_LOCATION), domain);
      if (!server) continue;
      // This ends the whole search instead of moving on: once a group's name matches a server
      // without the mailbox role, later groups are not looked at.
      if (!HasMailboxRole(*server)) return nullptr;
      // Seeded with the cluster opened above, so the item does not open it a second time.
      auto accessor = std::make_shared<LocalClusterConfigAccesor>(cluster);
      auto item = std::make_shared<DiscoveryItemImpl>(factory_, server, DiscoveryItem::Cluster,
                                                      std::make_shared<GetCurrentNodeByIdStrategy>(cluster), accessor,
                                                      std::make_shared<ClusterIpNodeStrategy>(accessor));
      // Clustered mailbox servers have no record of their own: asking for it
      // reports the unsupported type and ends the discovery.
      item->GetClusterInfo();
      return item;
    }
    return nullptr;
  }

  static bool GroupHasCurrentNode(DedIzeriz::WindowsCluster& cluster, const std::wstring& group) {
    std::vector<std::wstring> nodes;
    cluster.GetClusterInstanceNodes(group, nodes);
    for (const std::wstring& node : nodes)
      if (cluster.IsCurrentNode(node)) return true;
    return false;
  }

  // The existing server of that NetBIOS name whose DNS name is in the domain.
  std::shared_ptr<DedIzeriz::LdapEntry> FindServerByNetbiosName(const std::wstring& name, const std::wstring& domain) {
    for (const std::wstring& dn : SearchConfiguration(*factory_, kServerByNetbiosNameFilter, name, 0)) {
      std::shared_ptr<DedIzeriz::LdapEntry> entry = factory_->GetEntry(dn);
      if (!entry->IsExist()) continue;
      // A NetBIOS name can occur in several domains. The domain part of the DNS name picks the one
      // in this machine's domain, and the first match wins.
      if (DedIzeriz::EqualsIgnoreCase(DedIzeriz::GetDomainPart(GetServerNetworkAddress(*entry)), domain)) return entry;
    }
    return nullptr;
  }

  // Handed on to the items as well, so they can keep reading the directory after the discoverer is
  // gone.
  std::shared_ptr<DedIzeriz::LdapFactory> factory_;
};

}  // namespace

std::unique_ptr<ServerDiscoverer> CreateLocalServerDiscovererOverLdap(std::shared_ptr<DedIzeriz::LdapFactory> factory) {
  if (!factory) return nullptr;
  return std::make_unique<LocalMailServerDiscovererOverLdap>(std::move(factory));
}

}  // namespace MsExchangeBackup
