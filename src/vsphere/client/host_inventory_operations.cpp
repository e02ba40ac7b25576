// The host client's changes to the inventory: machines deleted and
// unregistered, NFS datastores mounted and removed, datastore files moved,
// folder paths made, cluster overrides set; and what the client hands out
// for disks and leases.

#include <memory>

#include "core/i18n/catalog.h"
#include "core/strings/format.h"
#include "vsphere/client/vix_client_impl.h"
#include "vsphere/connection/calls/host_calls.h"
#include "vsphere/connection/calls/machine_calls.h"
#include "vsphere/connection/calls/references.h"
#include "vsphere/connection/vix_error.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/connection/vix_supp.h"
#include "vsphere/conversion/cluster_overrides_spec.h"
#include "vsphere/conversion/reply_values.h"
#include "vsphere/disks/copy/vix_disk_manager.h"
#include "vsphere/vocabulary/vsphere_names.h"

namespace VirtualWareRaw {
namespace {

// Changes the inventory by forwarding each request to a server call, usually with an error code
// and message of its own. NFS mounts and removals first look up the host's datastore system, and a
// mount then searches the storage list for the new entry. Folder creation splits its path here,
// dropping empty pieces, so "/a//b/" gives "a" and "b". The disk manager takes its datacenter from
// the host's default placement, and lease calls share one keeper.
std::vector<std::string> PathParts(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  // The "<=" allows one last pass at the end of the text, where nothing is added. For "a/" the
  // first pass adds "a" and sets start to 2; the second finds end equal to start, adds nothing and
  // ends the loop.
  while (start <= path.size()) {
    // Without a further slash find returns npos; clamping it to the size matters because npos + 1
    // would wrap to 0 and restart the loop from the beginning.
    const std::size_t end = std::min(path.find('/', start), path.size());
    if (end > start) parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

}  // namespace

void VixClientImpl::DeleteVirtualMachine(const std::string& vmId) {
  Calls::DestroyVM(*provider_->GetSupp(), vmId,
                   CallError(COMMON_ERROR_LOCATION, kRemoveVMErrorCode, Common::Msg::VsphereRemoveVmFailed, vmId));
}

void VixClientImpl::UnregisterVirtualMachine(const std::string& vmId) {
  Calls::UnregisterVM(*provider_->GetSupp(), vmId,
                      CallError(COMMON_ERROR_LOCATION, kUnregisterVMErrorCode, Common::Msg::VsphereUnregisterVmFailed,
                                vmId, kFaultText));
}

std::unique_ptr<VixStorage> VixClientImpl::AddNFSDatastore(const std::string& name, const std::string& remoteHost,
                                                           const std::string& remotePath, bool readWrite) {
  {
    // The enclosing block drops this hold on the connection before the storage list is read.
    const std::shared_ptr<VixSupp> supp = provider_->GetSupp();
    const std::optional<ManagedObjectReference> system =
        ReferenceValue(supp->GetDynamicProperty(Ref::Host(HostId), HostManagerNames::kConfigManagerDatastoreSystem));
    // A host that names no datastore system passes a null pointer instead of stopping here, so the
    // outcome is left to the call.
    Calls::CreateNasDatastore(
        *supp, system ? &*system : nullptr, remoteHost, remotePath, name, readWrite,
        CallError(COMMON_ERROR_LOCATION, kCreateNfsErrorCode, Common::Msg::VsphereCreateNfsFailed, name, kFaultText));
  }
  for (const auto& storage : GetStorages(true).storages) {
    // The caller receives its own copy and does not depend on the storage list afterwards.
    if (storage->GetName() == name) return storage->Clone();
  }
  // Reached when the create call returned but no storage bears the name. The mount is not undone,
  // so this error does not mean that nothing was created.
  throw MakePropertyError(COMMON_ERROR_LOCATION, name, CommonNames::kName);
}

void VixClientImpl::RemoveNFSDatastore(const std::string& id) {
  const std::shared_ptr<VixSupp> supp = provider_->GetSupp();
  const std::optional<ManagedObjectReference> system =
      ReferenceValue(supp->GetDynamicProperty(Ref::Host(HostId), HostManagerNames::kConfigManagerDatastoreSystem));
  Calls::RemoveDatastore(
      *supp, system ? &*system : nullptr, id,
      CallError(COMMON_ERROR_LOCATION, kRemoveNfsErrorCode, Common::Msg::VsphereRemoveNfsFailed, id, kFaultText));
}

std::unique_ptr<VixStorageCluster> VixClientImpl::FindStorageClusterByName(const std::string& name) {
  for (const auto& cluster : GetStorages(false).clusters) {
    // Compares the exact name and hands out a copy. No match is an ordinary result, returned as
    // null, which callers must test.
    if (cluster->GetName() == name) return cluster->Clone();
  }
  return nullptr;
}

void VixClientImpl::MoveDatastoreFile(const std::string& sourceDatacenterId, const std::string& sourceName,
                                      const std::string& destinationDatacenterId, const std::string& destinationName,
                                      bool force) {
  Calls::MoveDatastoreFile(*provider_->GetSupp(), sourceDatacenterId, sourceName, destinationDatacenterId,
                           destinationName, force, "MoveDatastoreFile",
                           CallError(COMMON_ERROR_LOCATION, kMoveFileErrorCode, Common::Msg::VsphereMoveFileFailed,
                                     sourceName, destinationName, kFaultText));
}

std::string VixClientImpl::EnsureFolderExists(const std::string& parentFolderId, const std::string& path) {
  const std::vector<std::string> parts = PathParts(path);
  // An empty path, or one made only of slashes, means the parent itself and needs no request.
  if (parts.empty()) return parentFolderId;
  const std::shared_ptr<VixSupp> supp = provider_->GetSupp();
  std::string current = parentFolderId;
  std::size_t next = 0;
  // Walks down the folders that already exist and stops at the first missing one. For
  // "prod/web/db" with only "prod" present, next stops at 1 and the second loop creates "web" and
  // then "db".
  for (; next < parts.size(); ++next) {
    const std::optional<ManagedObjectReference> child = ReferenceValue(
        Calls::FindChild(*supp, current, parts[next], CallError(COMMON_ERROR_LOCATION, kPropertyErrorCode)));
    // A child of another type does not count as a folder, so the walk ends there and creation is
    // attempted under the same name.
    if (!child || child->type != TypeNames::kFolder) break;
    current = child->Id();
  }
  // Each new folder becomes the parent of the next, so the order matters. If one creation fails,
  // the folders made before it remain.
  for (; next < parts.size(); ++next)
    current =
        Calls::CreateFolder(*supp, current, parts[next], CallError(COMMON_ERROR_LOCATION, kCreateObjectErrorCode));
  return current;
}

void VixClientImpl::ReconfigureCluster(const std::string& clusterId, const std::vector<HaOverride>& ha,
                                       const std::vector<DrsOverride>& drs) {
  // With no overrides there is nothing to change, so the server is not asked to reconfigure the
  // cluster.
  if (ha.empty() && drs.empty()) return;
  ClusterOverridesSpec spec(ha, drs);
  Calls::ReconfigureCluster(*provider_->GetSupp(), clusterId, spec.Spec(), "ReconfigureCluster", CallError());
}

std::unique_ptr<VixDiskManager> VixClientImpl::GetDiskManager() {
  return CreateVixDiskManager(provider_->GetSupp(), GetDefaultHostAttributes().datacenterId);
}

std::shared_ptr<VixLeaseKeeper> VixClientImpl::GetLeaseKeeper() {
  // Made on first use and then shared, so every caller works with the same keeper. Shared
  // ownership lets it outlive this client.
  if (!LeaseKeeper) LeaseKeeper = std::make_shared<VixLeaseKeeper>(provider_);
  return LeaseKeeper;
}

void VixClientImpl::ReleaseLease(const std::string& leaseId) { GetLeaseKeeper()->ReleaseLease(leaseId); }

}  // namespace VirtualWareRaw
