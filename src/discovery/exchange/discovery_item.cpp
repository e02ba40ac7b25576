/*
 * Presents one directory entry as a discovered item. GetType settles what the entry is, and
 * GetName and GetGuid use that answer to pick the record to read from. The records are built anew
 * on each request; only the type is remembered.
 */
#include "discovery/exchange/discovery_item.h"

#include "discovery/exchange/dag_info.h"
#include "discovery/exchange/server_entries.h"

namespace MsExchangeBackup::Detail {
namespace {

[[noreturn]] void ThrowInvalidType() {
  throw Common::Error(COMMON_ERROR_LOCATION, kItemTypeInvalid, L"The type of the discovered item is invalid.");
}

}  // namespace

DiscoveryItemImpl::DiscoveryItemImpl(std::shared_ptr<DedIzeriz::LdapFactory> factory,
                                     std::shared_ptr<DedIzeriz::LdapEntry> entry, std::optional<ItemType> type,
                                     std::shared_ptr<GetCurrentNodeStrategy> currentNode,
                                     std::shared_ptr<ClusterConfigAccesor> accessor,
                                     std::shared_ptr<GetNodeIpStrategy> nodeIps)
    : factory_(std::move(factory)),
      entry_(std::move(entry)),
      type_(type),
      currentNode_(std::move(currentNode)),
      accessor_(std::move(accessor)),
      nodeIps_(std::move(nodeIps)) {}

DiscoveryItem::ItemType DiscoveryItemImpl::GetType() {
  std::lock_guard<std::mutex> guard(lock_);
  // The category is read once and kept. The lock ends with this method, which matters because
  // GetName calls GetType and then GetServerInfo or GetDagInfo, which call it again; holding the
  // mutex across those calls would deadlock.
  if (!type_) type_ = IsDag(*entry_) ? Dag : Server;
  return *type_;
}

std::wstring DiscoveryItemImpl::GetName() {
  switch (GetType()) {
    case Server: return GetServerInfo()->Name;
    case Cluster: return GetClusterInfo()->GetName();
    case Dag: return GetDagInfo()->GetName();
  }
  // Reached only by a type value outside the three cases.
  throw Common::Error(COMMON_ERROR_LOCATION, kItemTypeUnknown, L"The type of the discovered item is unknown.");
}

Common::Guid DiscoveryItemImpl::GetGuid() {
  switch (GetType()) {
    case Server: return GetServerInfo()->Guid;
    case Cluster: return GetClusterInfo()->GetGuid();
    case Dag: return GetDagInfo()->GetGuid();
  }
  throw Common::Error(COMMON_ERROR_LOCATION, kItemTypeUnknown, L"The type of the discovered item is unknown.");
}

std::shared_ptr<ServerInfo> DiscoveryItemImpl::GetServerInfo() {
  if (GetType() != Server) ThrowInvalidType();
  auto info = std::make_shared<ServerInfo>(MakeServerInfo(*entry_, std::nullopt));
  info->IsCurrentNode = currentNode_->IsCurrentNode(*info);
  if (nodeIps_) nodeIps_->GetNodeIps(L"", info->IpAddresses);
  return info;
}

std::shared_ptr<ClusterInfo> DiscoveryItemImpl::GetClusterInfo() { ThrowInvalidType(); }

std::shared_ptr<DagInfo> DiscoveryItemImpl::GetDagInfo() {
  if (GetType() != Dag) ThrowInvalidType();
  // Each call returns a separate object with its own cached network address and, when accessor_ is
  // null, its own opened cluster. Callers making several queries should keep the pointer. It must
  // be a shared_ptr because GetDatabases uses shared_from_this.
  return std::make_shared<DagInfoImpl>(factory_, entry_, currentNode_, accessor_, nodeIps_);
}

}  // namespace MsExchangeBackup::Detail
