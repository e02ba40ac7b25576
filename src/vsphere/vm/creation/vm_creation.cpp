/*
 * Chooses one of three server calls for creating a machine and runs it. The entry point gathers
 * the session, parameters and references into one VMCreationCall, which the chosen function uses
 * to build its configuration and to describe a refusal. The direct ways return the id their call
 * gives; the datastore cluster way first asks for recommendations and then applies one of them.
 * The choice goes from the most specific way to the most general, with CreateVM as the fallback.
 */
#include "vsphere/vm/creation/vm_creation.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "core/error/safe_assert.h"
#include "core/i18n/catalog.h"
#include "vsphere/connection/calls/creation_calls.h"
#include "vsphere/connection/calls/references.h"
#include "vsphere/connection/vix_error.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/conversion/inventory_names.h"
#include "vsphere/conversion/config_specs/cached_vm_config_spec.h"
#include "vsphere/conversion/config_specs/storage_placement.h"
#include "vsphere/conversion/service_content.h"
#include "vsphere/conversion/reply_values.h"
#include "vsphere/vocabulary/vsphere_names.h"
#include "vsphere/vm/creation/create_vm_error.h"
#include "vsphere/vm/placement/storage_drs_recommendation.h"

namespace VirtualWareRaw {
namespace Creation {
namespace {

// What every way of creating needs, with the references built once.
struct VMCreationCall {
  // The references are built even from empty ids, so hasHost records whether a host was really
  // named. The base spec is moved into the member; inside the parentheses the name means the
  // parameter.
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

  // Builds a new configuration at each call and shares the base with it, so this object keeps its
  // own hold on the base.
  std::unique_ptr<CachedVMConfigSpec> MakeSpec() {
    return std::make_unique<CachedVMConfigSpec>(session, version, pool, params, extra, base);
  }
  // A refused request: the creation's error with the host's fault text.
  VirtualWareRaw::CallError Refused(const Common::ErrorLocation& location) const {
    return VirtualWareRaw::CallError(location, kCreateVMErrorCode, Common::Msg::VsphereCreateVirtualMachineFailed,
                                     params.Name, kFaultText);
  }

  // Plain references: the session and the caller's arguments must outlive this object, which is
  // meant for the length of one creation.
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
  // The local keeps the configuration alive until the call returns, since the call is handed the
  // spec inside it. Without a named host it gets a null host pointer instead of a reference with
  // an empty id.
  const auto spec = creation.MakeSpec();
  return Calls::CreateVM(creation.session, creation.folder, creation.pool,
                         creation.hasHost ? &creation.host : nullptr, *spec->GetSpec(), "CreateVirtualMachine",
                         creation.Refused(COMMON_ERROR_LOCATION));
}

std::string CreateChildVM(VMCreationCall& creation) {
  // Unlike CreateVM this passes no folder; the pool is the parent of the new machine.
  const auto spec = creation.MakeSpec();
  return Calls::CreateChildVM(creation.session, creation.pool, creation.hasHost ? &creation.host : nullptr,
                              *spec->GetSpec(), "CreateChildVirtualMachine", creation.Refused(COMMON_ERROR_LOCATION));
}

std::string CreateVmOnDatastoreCluster(VMCreationCall& creation) {
  // Checked before the configuration is built, so a server without the storage resource manager
  // fails before any of that work.
  if (!ServiceContentManager(creation.session, ServiceManager::StorageResource))
    throw MakePropertyError(COMMON_ERROR_LOCATION, std::string(), "storageResourceManager");
  const auto spec = creation.MakeSpec();

  const std::unique_ptr<StoragePlacementRequest> placement = MakeStoragePlacementRequest(
      *spec, creation.storagePod, creation.pool, creation.host, creation.folder);
  const std::optional<StoragePlacementAnswer> answer = ReadStoragePlacementAnswer(
      COMMON_ERROR_LOCATION,
      Calls::RecommendDatastores(creation.session, placement->Spec(), creation.Refused(COMMON_ERROR_LOCATION)));
  // A DRS fault is handled before the missing answer, because it carries a reason for the message
  // and perhaps a machine fault, which becomes the error's cause.
  if (answer && answer->drsFault) {
    Common::Error failure =
        CreateVMError(COMMON_ERROR_LOCATION, creation.params.Name, Utf8ToWide(answer->drsFault->reason));
    if (answer->drsFault->machineFault) failure.SetCause(*answer->drsFault->machineFault);
    throw failure;
  }
  // Neither a fault nor an answer: the reason is then the localized text about the missing
  // datastore recommendation.
  if (!answer)
    throw CreateVMError(COMMON_ERROR_LOCATION, creation.params.Name,
                        Common::GetLocalizedString(Common::Msg::VsphereRecommendedDatastoreMissing));
  // No create call follows here: applying the recommendation is what creates the machine and
  // yields its id.
  return ApplyBestStorageDrsRecommendation(creation.session, answer->recommendations, creation.params.Name);
}

// The pool lists its disabled methods, and CreateChildVM_Task is not one.
bool PoolCreatesChildren(VixSupp& session, const ManagedObjectReference& pool) {
  const std::optional<std::vector<std::string>> disabled =
      TextsValue(session.GetDynamicProperty(pool, CommonNames::kDisabledMethod));
  // When the list can't be read the method counts as unavailable, and the caller falls back to
  // CreateVM. An empty list, by contrast, disables nothing and gives true.
  if (!disabled) return false;
  return std::find(disabled->begin(), disabled->end(), "CreateChildVM_Task") == disabled->end();
}

}  // namespace
}  // namespace Creation

std::string CreateVirtualMachineOnServer(VixSuppProvider& provider, const VixApiVersion& version,
                                         const VMCreationTarget& target, const VMParameters& params,
                                         const ExtraConfiguration& extra, std::shared_ptr<VixVMConfigSpec> base) {
  using namespace Creation;
  // Held here for the whole creation, because VMCreationCall keeps only a reference to the
  // session.
  const std::shared_ptr<VixSupp> session = provider.GetSupp();
  VMCreationCall creation(*session, version, target, params, extra, std::move(base));
  // All three conditions are needed. With API 5 and a storage pod but no vCenter, the pod is
  // passed over and the choice goes on to the pool.
  if (version.major >= 5 && session->IsVirtualCenter() && !target.StoragePodId.empty())
    return CreateVmOnDatastoreCluster(creation);
  // The version is tested first, so an API 3 server is not asked for the pool's disabled methods
  // and goes straight to CreateVM.
  if (version.major >= 4 && PoolCreatesChildren(*session, creation.pool)) return CreateChildVM(creation);
  return CreateVM(creation);
}

}  // namespace VirtualWareRaw
