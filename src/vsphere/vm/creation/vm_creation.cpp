#include "vsphere/vm/creation/vm_creation.h"

#include <algorithm>

#include "core/error/safe_assert.h"
#include "core/i18n/catalog.h"
#include "soapH.h"
#include "vsphere/connection/calls/creation_calls.h"
#include "vsphere/connection/calls/references.h"
#include "vsphere/connection/vix_error.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/conversion/inventory_names.h"
#include "vsphere/conversion/inventory/view_values.h"
#include "vsphere/conversion/config_specs/cached_vm_config_spec.h"
#include "vsphere/vm/creation/create_vm_error.h"
#include "vsphere/vm/placement/storage_drs_recommendation.h"

namespace VirtualWareRaw {
namespace Creation {
namespace {

// What every way of creating needs, with the references built once.
struct VMCreationCall {
  VMCreationCall(VixSupp& session, const VixApiVersion& version, const VMCreationTarget& target, const VMParameters& params,
           const ExtraConfiguration& extra, std::shared_ptr<VixVMConfigSpec> base)
      : session(session),
        version(version),
        params(params),
        extra(extra),
        base(std::move(base)),
        hasHost(!target.HostId.empty()),
        host(Ref::Host(target.HostId)),
        folder(Ref::Folder(target.FolderId)),
        pool(Ref::Pool(target.ResourcePoolId)),
        storagePod(Ref::Of(TypeNames::kStoragePod, target.StoragePodId)) {}

  std::unique_ptr<CachedVMConfigSpec> MakeSpec() {
    return std::make_unique<CachedVMConfigSpec>(session, version, pool, params, extra, base);
  }
  // A refused request: the creation's error with the host's fault text.
  VirtualWareRaw::CallError Refused(const Common::ErrorLocation& location) const {
    return VirtualWareRaw::CallError(location, kCreateVMErrorCode, Common::Msg::VsphereCreateVirtualMachineFailed,
                                     params.Name, kFaultText);
  }

  VixSupp& session;
  const VixApiVersion& version;
  const VMParameters& params;
  const ExtraConfiguration& extra;
  std::shared_ptr<VixVMConfigSpec> base;
  bool hasHost;
  ManagedObjectReference host;
  ManagedObjectReference folder;
  ManagedObjectReference pool;
  ManagedObjectReference storagePod;
};

std::string CreateVM(VMCreationCall& creation) {
  const auto spec = creation.MakeSpec();
  return Calls::CreateVM(creation.session, creation.folder, creation.pool,
                         creation.hasHost ? &creation.host : nullptr, *spec->GetSpec(), "CreateVirtualMachine",
                         creation.Refused(COMMON_ERROR_LOCATION));
}

std::string CreateChildVM(VMCreationCall& creation) {
  const auto spec = creation.MakeSpec();
  return Calls::CreateChildVM(creation.session, creation.pool, creation.hasHost ? &creation.host : nullptr,
                              *spec->GetSpec(), "CreateChildVirtualMachine", creation.Refused(COMMON_ERROR_LOCATION));
}

// The new machine's disks, where storage DRS is to place them.
std::vector<ns1__PodDiskLocator> DiskLocators(const ns1__VirtualMachineConfigSpec& spec) {
  std::vector<ns1__PodDiskLocator> locators;
  for (const ns1__VirtualDeviceConfigSpec* change : spec.deviceChange) {
    const auto* disk = change != nullptr ? dynamic_cast<const ns1__VirtualDisk*>(change->device) : nullptr;
    if (disk == nullptr) continue;
    ns1__PodDiskLocator locator;
    locator.diskId = disk->key;
    locator.diskBackingInfo = disk->backing;
    locators.push_back(locator);
  }
  return locators;
}

std::string CreateVmOnDatastoreCluster(VMCreationCall& creation) {
  ns1__ServiceContent& content = creation.session.GetServiceContent();
  if (content.storageResourceManager == nullptr)
    throw MakePropertyError(COMMON_ERROR_LOCATION, std::string(), "storageResourceManager");
  const auto spec = creation.MakeSpec();

  std::vector<ns1__PodDiskLocator> locators = DiskLocators(*spec->GetSpec());
  ns1__VmPodConfigForPlacement podConfig;
  podConfig.storagePod = &creation.storagePod;
  for (ns1__PodDiskLocator& locator : locators) podConfig.disk.push_back(&locator);
  ns1__StorageDrsPodSelectionSpec selection;
  selection.storagePod = &creation.storagePod;
  if (!locators.empty()) selection.initialVmConfig.push_back(&podConfig);
  ns1__StoragePlacementSpec placement;
  placement.type = "create";
  placement.podSelectionSpec = &selection;
  placement.configSpec = spec->GetSpec();
  placement.resourcePool = &creation.pool;
  placement.host = &creation.host;
  placement.folder = &creation.folder;

  const auto* result = Calls::RecommendDatastores(creation.session, placement, creation.Refused(COMMON_ERROR_LOCATION));
  if (result != nullptr && result->drsFault != nullptr) {
    Common::Error failure = CreateVMError(COMMON_ERROR_LOCATION, creation.params.Name, Utf8ToWide(result->drsFault->reason));
    const auto& byVm = result->drsFault->faultsByVm;
    if (!byVm.empty() && byVm.front() != nullptr && !byVm.front()->fault.empty() && byVm.front()->fault.front() != nullptr)
      failure.SetCause(MakeMethodFaultError(COMMON_ERROR_LOCATION, byVm.front()->fault.front()));
    throw failure;
  }
  if (result == nullptr)
    throw CreateVMError(COMMON_ERROR_LOCATION, creation.params.Name,
                        Common::GetLocalizedString(Common::Msg::VsphereRecommendedDatastoreMissing));
  return ApplyBestStorageDrsRecommendation(creation.session, result->recommendations, creation.params.Name);
}

// The pool lists its disabled methods, and CreateChildVM_Task is not one.
bool PoolCreatesChildren(VixSupp& session, const ns1__ManagedObjectReference& pool) {
  const auto* disabled = detail::ValueAs<ns1__ArrayOfString>(session.GetDynamicProperty(pool, "disabledMethod"));
  if (disabled == nullptr) return false;
  return std::find(disabled->string.begin(), disabled->string.end(), "CreateChildVM_Task") == disabled->string.end();
}

}  // namespace
}  // namespace Creation

std::string CreateVirtualMachineOnServer(VixSuppProvider& provider, const VixApiVersion& version,
                                         const VMCreationTarget& target, const VMParameters& params,
                                         const ExtraConfiguration& extra, std::shared_ptr<VixVMConfigSpec> base) {
  using namespace Creation;
  const std::shared_ptr<VixSupp> session = provider.GetSupp();
  VMCreationCall creation(*session, version, target, params, extra, std::move(base));
  if (version.major >= 5 && session->IsVirtualCenter() && !target.StoragePodId.empty())
    return CreateVmOnDatastoreCluster(creation);
  if (version.major >= 4 && PoolCreatesChildren(*session, creation.pool)) return CreateChildVM(creation);
  return CreateVM(creation);
}

}  // namespace VirtualWareRaw
