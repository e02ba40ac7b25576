/*
 * Builds the records of an availability group and its databases from directory entries and, on
 * request, adds node states read from the Windows cluster. Both kinds of object make server
 * records through MakeMemberServerInfo, so a database shares its group's cluster accessor. The
 * lock covers that accessor and the cached network address; the other answers are read from the
 * directory entries again on each call.
 */
#include "discovery/exchange/dag_info.h"

#include "core/error/safe_assert.h"
#include "discovery/common/error_makers.h"
#include "discovery/common/text_helpers.h"
#include "discovery/exchange/server_entries.h"
#include "discovery/ldap/exchange_server_attributes.h"

namespace MsExchangeBackup::Detail {
namespace {

constexpr std::int32_t kDatabaseKind = 3;

// Raises an error naming the entry and the attribute, so callers can pass the result straight to
// GetEntry.
std::wstring RequiredDn(DedIzeriz::LdapEntry& entry, const wchar_t* attribute) {
  std::wstring dn;
  if (!entry.GetStringParameter(attribute, dn))
    throw DedIzeriz::MakeFormattedError(COMMON_ERROR_LOCATION, kEntryAttributeMissing,
                                        L"Entry '{0}' does not have attribute '{1}'.", entry.GetDn(), attribute);
  return dn;
}

}  // namespace

DagInfoImpl::DagInfoImpl(std::shared_ptr<DedIzeriz::LdapFactory> factory, std::shared_ptr<DedIzeriz::LdapEntry> entry,
                         std::shared_ptr<GetCurrentNodeStrategy> currentNode,
                         std::shared_ptr<ClusterConfigAccesor> accessor, std::shared_ptr<GetNodeIpStrategy> nodeIps)
    : entry_(std::move(entry)),
      factory_(std::move(factory)),
      currentNode_(std::move(currentNode)),
      nodeIps_(std::move(nodeIps)),
      accessor_(std::move(accessor)) {
  auto& myEntry = entry_;
  // Tests the member because the constructor's parameter has already been moved from.
  SAFE_ASSERT(IsDag(*myEntry));
}

std::wstring DagInfoImpl::GetName() { return GetEntryCommonName(*entry_); }

Common::Guid DagInfoImpl::GetGuid() { return GetGuidFromEntry(*entry_); }

std::wstring DagInfoImpl::GetDn() { return entry_->GetDn(); }

std::vector<std::wstring> DagInfoImpl::Members() {
  return SearchConfiguration(*factory_, kDagMembersFilter, entry_->GetDn(), 0);
}

std::wstring DagInfoImpl::GetNetworkAddress() {
  std::lock_guard<std::mutex> guard(lock_);
  // The group's name is completed with the domain part of its first member's host name. Without
  // members this raises and caches nothing, so a later call tries again. Code called under this
  // lock must not take lock_ again, since std::mutex is not recursive.
  if (!networkAddress_) {
    const std::vector<std::wstring> members = Members();
    if (members.empty())
      throw DedIzeriz::MakeFormattedError(
          COMMON_ERROR_LOCATION, kDagConfigurationInvalid,
          L"The configuration of Microsoft Exchange cluster '{0}' is invalid or is being updated.", GetName());
    const std::wstring host = GetServerNetworkAddress(*factory_->GetEntry(members.front()));
    networkAddress_ = DedIzeriz::AppendDomainSuffix(GetName(), DedIzeriz::GetDomainPart(host));
  }
  return *networkAddress_;
}

void DagInfoImpl::GetNodeList(std::vector<std::shared_ptr<ServerInfo>>& nodes, bool withStates) {
  nodes.clear();
  // If one member raises, the list keeps the records made before it.
  for (const std::wstring& dn : Members()) nodes.push_back(MakeMemberServerInfo(*factory_->GetEntry(dn), withStates));
}

std::shared_ptr<ServerInfo> DagInfoImpl::MakeMemberServerInfo(DedIzeriz::LdapEntry& server, bool withState) {
  auto info = std::make_shared<ServerInfo>(MakeServerInfo(server, std::nullopt));
  info->IsCurrentNode = currentNode_->IsCurrentNode(*info);
  if (nodeIps_) nodeIps_->GetNodeIps(GetServerNetbiosName(server), info->IpAddresses);
  if (withState) {
    Common::Error error;
    const auto cluster = ClusterOf(info->NetworkAddress, error);
    // A missing cluster raises even when no error was reported, so a state is never filled in
    // without a cluster to ask.
    if (!cluster) throw error.IsSet() ? error : DedIzeriz::MakeExpressionError(COMMON_ERROR_LOCATION, "cluster");
    info->State = cluster->IsNodeOnline(GetServerNetbiosName(server)) ? ServerInfo::Online : ServerInfo::Offline;
  }
  return info;
}

// Once an accessor is held, the name no longer matters. A name that fails to open is not kept,
// which lets IsClusterReachable try the next one: if the first member fails and the second opens,
// the second's accessor serves all later calls.
std::shared_ptr<DedIzeriz::WindowsCluster> DagInfoImpl::ClusterOf(const std::wstring& name, Common::Error& error) {
  std::lock_guard<std::mutex> guard(lock_);
  if (accessor_) return accessor_->GetCluster(error);
  auto named = std::make_shared<NamedClusterConfigAccesor>(name);
  auto cluster = named->GetCluster(error);
  if (cluster) accessor_ = std::move(named);
  return cluster;
}

void DagInfoImpl::GetDatabases(std::vector<std::shared_ptr<ClusterInfo>>& databases) {
  databases.clear();
  for (const std::wstring& dn : SearchConfiguration(*factory_, kDagDatabasesFilter, entry_->GetDn(), 0))
    databases.push_back(std::make_shared<DBInfoImpl>(factory_, factory_->GetEntry(dn), shared_from_this()));
}

bool DagInfoImpl::IsClusterReachable() {
  // Only the members' DNS names: their full records would read each node's
  // addresses from the very cluster whose absence is to be passed over.
  for (const std::wstring& member : Members()) {
    Common::Error error;
    if (ClusterOf(GetServerNetworkAddress(*factory_->GetEntry(member)), error)) return true;
    // Only these two errors let the next member be tried; any other one is raised at once. False
    // therefore means that every member failed in one of these ways, or that there are none.
    if (!DedIzeriz::IsNoClusterServiceError(error) && !DedIzeriz::IsClusterServerUnavailableError(error))
      throw error.IsSet() ? error : DedIzeriz::MakeExpressionError(COMMON_ERROR_LOCATION, "cluster");
  }
  return false;
}

std::wstring DBInfoImpl::GetName() { return GetEntryCommonName(*entry_); }

Common::Guid DBInfoImpl::GetGuid() { return GetGuidFromEntry(*entry_); }

std::wstring DBInfoImpl::GetDn() { return entry_->GetDn(); }

std::int32_t DBInfoImpl::GetKind() { return kDatabaseKind; }

std::unique_ptr<DedIzeriz::LdapEntry> DBInfoImpl::GetDagDbOwner() {
  return factory_->GetEntry(RequiredDn(*entry_, L"msExchOwningServer"));
}

std::wstring DBInfoImpl::GetNetworkAddress() { return GetServerNetworkAddress(*GetDagDbOwner()); }

void DBInfoImpl::GetNodeList(std::vector<std::shared_ptr<ServerInfo>>& nodes, bool withStates) {
  nodes.clear();
  std::vector<std::wstring> copies;
  // The children of a database entry are its copies, and each must name its host server; a copy
  // without that link raises.
  entry_->GetChildren(copies);
  for (const std::wstring& copy : copies) {
    const std::wstring host = RequiredDn(*factory_->GetEntry(copy), L"msExchHostServerLink");
    nodes.push_back(dag_->MakeMemberServerInfo(*factory_->GetEntry(host), withStates));
  }
}

// Asks for the state, so this call and IsOwnerOnline need a cluster that opens and raise
// otherwise. Nothing is cached: each call reads the owner again.
ServerInfo DBInfoImpl::GetOwner() { return *dag_->MakeMemberServerInfo(*GetDagDbOwner(), true); }

bool DBInfoImpl::IsOwnerOnline() { return GetOwner().State == ServerInfo::Online; }

}  // namespace MsExchangeBackup::Detail
