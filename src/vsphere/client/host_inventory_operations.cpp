// The host client's changes to the inventory: machines deleted and
// unregistered, NFS datastores mounted and removed, datastore files moved,
// folder paths made, cluster overrides set; and what the client hands out
// for disks and leases.

#include <list>
#include <memory>

#include "core/i18n/catalog.h"
#include "core/strings/format.h"
#include "soapH.h"
#include "vsphere/client/vix_client_impl.h"
#include "vsphere/connection/call_task_and_wait.h"
#include "vsphere/connection/soap_fault_control.h"
#include "vsphere/connection/vim_binding.h"
#include "vsphere/connection/vix_error.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/connection/vix_supp.h"
#include "vsphere/conversion/enum_conversions.h"
#include "vsphere/disks/vix_disk_manager.h"
#include "vsphere/inventory/view_values.h"
#include "vsphere/records/managed_object_reference.h"
#include "vsphere/vocabulary/vsphere_names.h"

namespace VirtualWareRaw {
namespace {

// The operation's catalog text with its argument and the session's fault
// text, the call's error as cause.
Common::Error InventoryCallError(const Common::ErrorLocation& location, std::uint32_t code, Common::MessageKey message,
                                 const std::string& argument, VixSupp& supp, const Common::Error& cause) {
  const std::wstring text =
      Common::Format(std::wstring(Common::GetLocalizedString(message)), argument, supp.GetLastFaultText());
  return Common::Error(location, code, text.c_str()).SetCause(cause);
}

// The fault-text error of the folder walk.
Common::Error FolderCallError(const Common::ErrorLocation& location, std::uint32_t code, VixSupp& supp,
                              const Common::Error& cause) {
  const std::wstring text = supp.GetLastFaultText();
  return Common::Error(location, code, text.c_str()).SetCause(cause);
}

std::vector<std::string> PathParts(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    if (end > start) parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

}  // namespace

void VixClientImpl::DeleteVirtualMachine(const std::string& vmId) {
  const std::shared_ptr<VixSupp> supp = provider_->GetSupp();
  ManagedObjectReference machine(TypeNames::kVirtualMachine, vmId);
  ns1__DestroyRequestType request;
  request._USCOREthis = &machine;
  _ns1__Destroy_USCORETaskResponse response;
  const Common::Error error =
      CallTaskAndWait(*supp, &VimBindingProxy::Destroy_USCORETask, request, response, CreateSoapFaultControl(5, 1));
  if (error.IsSet()) {
    const std::wstring text =
        Common::Format(std::wstring(Common::GetLocalizedString(Common::Msg::VsphereRemoveVmFailed)), vmId);
    throw Common::Error(COMMON_ERROR_LOCATION, kRemoveVMErrorCode, text.c_str()).SetCause(error);
  }
}

void VixClientImpl::UnregisterVirtualMachine(const std::string& vmId) {
  const std::shared_ptr<VixSupp> supp = provider_->GetSupp();
  ManagedObjectReference machine(TypeNames::kVirtualMachine, vmId);
  ns1__UnregisterVMRequestType request;
  request._USCOREthis = &machine;
  _ns1__UnregisterVMResponse response;
  const Common::Error error =
      supp->Call(&VimBindingProxy::UnregisterVM, &request, response, CreateSoapFaultControl(0, 1));
  if (error.IsSet()) {
    throw InventoryCallError(COMMON_ERROR_LOCATION, kUnregisterVMErrorCode, Common::Msg::VsphereUnregisterVmFailed,
                             vmId, *supp, error);
  }
}

std::unique_ptr<VixStorage> VixClientImpl::AddNFSDatastore(const std::string& name, const std::string& remoteHost,
                                                           const std::string& remotePath, bool readWrite) {
  {
    const std::shared_ptr<VixSupp> supp = provider_->GetSupp();
    const auto* system = detail::ValueAs<ns1__ManagedObjectReference>(
        supp->GetDynamicProperty(HostReference(), HostManagerNames::kConfigManagerDatastoreSystem));
    ns1__HostNasVolumeSpec spec;
    spec.remoteHost = remoteHost;
    spec.remotePath = remotePath;
    spec.localPath = name;
    spec.accessMode = readWrite ? "readWrite" : "readOnly";
    ns1__CreateNasDatastoreRequestType request;
    request._USCOREthis = const_cast<ns1__ManagedObjectReference*>(system);
    request.spec = &spec;
    _ns1__CreateNasDatastoreResponse response;
    const Common::Error error =
        supp->Call(&VimBindingProxy::CreateNasDatastore, &request, response, CreateSoapFaultControl(0, 1));
    if (error.IsSet()) {
      throw InventoryCallError(COMMON_ERROR_LOCATION, kCreateNfsErrorCode, Common::Msg::VsphereCreateNfsFailed, name,
                               *supp, error);
    }
  }
  for (const auto& storage : GetStorages(true).storages) {
    if (storage->GetName() == name) return storage->Clone();
  }
  throw MakePropertyError(COMMON_ERROR_LOCATION, name, CommonNames::kName);
}

void VixClientImpl::RemoveNFSDatastore(const std::string& id) {
  const std::shared_ptr<VixSupp> supp = provider_->GetSupp();
  const auto* system = detail::ValueAs<ns1__ManagedObjectReference>(
      supp->GetDynamicProperty(HostReference(), HostManagerNames::kConfigManagerDatastoreSystem));
  ManagedObjectReference datastore(TypeNames::kDatastore, id);
  ns1__RemoveDatastoreRequestType request;
  request._USCOREthis = const_cast<ns1__ManagedObjectReference*>(system);
  request.datastore = &datastore;
  _ns1__RemoveDatastoreResponse response;
  const Common::Error error =
      supp->Call(&VimBindingProxy::RemoveDatastore, &request, response, CreateSoapFaultControl(0, 1));
  if (error.IsSet()) {
    throw InventoryCallError(COMMON_ERROR_LOCATION, kRemoveNfsErrorCode, Common::Msg::VsphereRemoveNfsFailed, id,
                             *supp, error);
  }
}

std::unique_ptr<VixStorageCluster> VixClientImpl::FindStorageClusterByName(const std::string& name) {
  for (const auto& cluster : GetStorages(false).clusters) {
    if (cluster->GetName() == name) return cluster->Clone();
  }
  return nullptr;
}

void VixClientImpl::MoveDatastoreFile(const std::string& sourceDatacenterId, const std::string& sourceName,
                                      const std::string& destinationDatacenterId, const std::string& destinationName,
                                      bool force) {
  const std::shared_ptr<VixSupp> supp = provider_->GetSupp();
  ManagedObjectReference sourceDatacenter(TypeNames::kDatacenter, sourceDatacenterId);
  ManagedObjectReference destinationDatacenter(TypeNames::kDatacenter, destinationDatacenterId);
  ns1__MoveDatastoreFileRequestType request;
  request._USCOREthis = supp->GetServiceContent().fileManager;
  request.sourceName = sourceName;
  request.destinationName = destinationName;
  request.force = &force;
  if (!sourceDatacenterId.empty()) request.sourceDatacenter = &sourceDatacenter;
  if (!destinationDatacenterId.empty()) request.destinationDatacenter = &destinationDatacenter;
  _ns1__MoveDatastoreFile_USCORETaskResponse response;
  const Common::Error error =
      supp->Call(&VimBindingProxy::MoveDatastoreFile_USCORETask, &request, response, CreateSoapFaultControl(0, 1));
  if (error.IsSet()) {
    const std::wstring text =
        Common::Format(std::wstring(Common::GetLocalizedString(Common::Msg::VsphereMoveFileFailed)), sourceName,
                       destinationName, supp->GetLastFaultText());
    throw Common::Error(COMMON_ERROR_LOCATION, kMoveFileErrorCode, text.c_str()).SetCause(error);
  }
  supp->WaitForTaskResultId("MoveDatastoreFile", response.returnval != nullptr ? response.returnval->__item : "",
                            kTaskWaitLimitMs);
}

std::string VixClientImpl::EnsureFolderExists(const std::string& parentFolderId, const std::string& path) {
  const std::vector<std::string> parts = PathParts(path);
  if (parts.empty()) return parentFolderId;
  const std::shared_ptr<VixSupp> supp = provider_->GetSupp();
  ManagedObjectReference current(TypeNames::kFolder, parentFolderId);
  std::size_t next = 0;
  for (; next < parts.size(); ++next) {
    ns1__FindChildRequestType request;
    request._USCOREthis = supp->GetServiceContent().searchIndex;
    request.entity = &current;
    request.name = parts[next];
    _ns1__FindChildResponse response;
    const Common::Error error =
        supp->Call(&VimBindingProxy::FindChild, &request, response, CreateSoapFaultControl(0, 1));
    if (error.IsSet()) throw FolderCallError(COMMON_ERROR_LOCATION, kPropertyErrorCode, *supp, error);
    if (response.returnval == nullptr || response.returnval->type != TypeNames::kFolder) break;
    current.__item = response.returnval->__item;
  }
  for (; next < parts.size(); ++next) {
    ns1__CreateFolderRequestType request;
    request._USCOREthis = &current;
    request.name = parts[next];
    _ns1__CreateFolderResponse response;
    const Common::Error error =
        supp->Call(&VimBindingProxy::CreateFolder, &request, response, CreateSoapFaultControl(0, 1));
    if (error.IsSet()) throw FolderCallError(COMMON_ERROR_LOCATION, kCreateObjectErrorCode, *supp, error);
    current.__item = response.returnval != nullptr ? response.returnval->__item : std::string();
  }
  return current.__item;
}

void VixClientImpl::ReconfigureCluster(const std::string& clusterId, const std::vector<HaOverride>& ha,
                                       const std::vector<DrsOverride>& drs) {
  if (ha.empty() && drs.empty()) return;
  // The request points into these; they live until the call returns.
  std::list<ManagedObjectReference> machines;
  std::list<ns1__DasVmPriority> priorities;
  std::list<ns1__DrsBehavior> behaviors;
  std::list<bool> enabled;
  std::list<ns1__ClusterDasVmConfigInfo> dasInfos;
  std::list<ns1__ClusterDasVmConfigSpec> dasSpecs;
  std::list<ns1__ClusterDrsVmConfigInfo> drsInfos;
  std::list<ns1__ClusterDrsVmConfigSpec> drsSpecs;
  ns1__ClusterConfigSpec spec;
  for (const HaOverride& entry : ha) {
    ns1__ClusterDasVmConfigInfo& info = dasInfos.emplace_back();
    info.key = &machines.emplace_back(TypeNames::kVirtualMachine, entry.vmId);
    if (static_cast<std::int32_t>(entry.priority) != kOverrideUnset) {
      info.restartPriority = &priorities.emplace_back(ToNativeDasVmPriority(entry.priority));
    }
    ns1__ClusterDasVmConfigSpec& one = dasSpecs.emplace_back();
    one.operation = ns1__ArrayUpdateOperation__add;
    one.info = &info;
    spec.dasVmConfigSpec.push_back(&one);
  }
  for (const DrsOverride& entry : drs) {
    ns1__ClusterDrsVmConfigInfo& info = drsInfos.emplace_back();
    info.key = &machines.emplace_back(TypeNames::kVirtualMachine, entry.vmId);
    const auto level = static_cast<std::int32_t>(entry.level);
    if (level != kOverrideUnset) {
      info.enabled = &enabled.emplace_back(entry.level != DrsAutomationLevel::Disabled);
      if (entry.level != DrsAutomationLevel::Disabled) {
        info.behavior = &behaviors.emplace_back(ToNativeDrsBehavior(entry.level));
      }
    }
    ns1__ClusterDrsVmConfigSpec& one = drsSpecs.emplace_back();
    one.operation = ns1__ArrayUpdateOperation__add;
    one.info = &info;
    spec.drsVmConfigSpec.push_back(&one);
  }
  const std::shared_ptr<VixSupp> supp = provider_->GetSupp();
  ManagedObjectReference cluster(TypeNames::kClusterComputeResource, clusterId);
  ns1__ReconfigureClusterRequestType request;
  request._USCOREthis = &cluster;
  request.spec = &spec;
  request.modify = true;
  _ns1__ReconfigureCluster_USCORETaskResponse response;
  const Common::Error error =
      supp->Call(&VimBindingProxy::ReconfigureCluster_USCORETask, &request, response, CreateSoapFaultControl(0, 1));
  if (error.IsSet()) throw error;
  supp->WaitForTaskResultId("ReconfigureCluster", response.returnval != nullptr ? response.returnval->__item : "",
                            kTaskWaitLimitMs);
}

std::unique_ptr<VixDiskManager> VixClientImpl::GetDiskManager() {
  return CreateVixDiskManager(provider_->GetSupp(), GetDefaultHostAttributes().datacenterId);
}

std::shared_ptr<VixLeaseKeeper> VixClientImpl::GetLeaseKeeper() {
  if (!LeaseKeeper) LeaseKeeper = std::make_shared<VixLeaseKeeper>(provider_);
  return LeaseKeeper;
}

void VixClientImpl::ReleaseLease(const std::string& leaseId) { GetLeaseKeeper()->ReleaseLease(leaseId); }

}  // namespace VirtualWareRaw
