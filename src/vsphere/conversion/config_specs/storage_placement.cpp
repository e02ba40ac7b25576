/*
 * Builds the storage DRS request for creating a machine and turns the server's replies into plain
 * values. The constructor assembles the request once: disk locators collected from the
 * configuration's device changes go into one pod configuration, that into the pod selection, and
 * that into the placement spec, linked by pointers between members. The reading functions do not
 * depend on the request: one reads the placement result and uses the recommendation reader when
 * there is no fault, another takes the machine reference from the result of applying a
 * recommendation.
 */
#include "vsphere/conversion/config_specs/storage_placement.h"

#include "soapH.h"
#include "vsphere/connection/vix_error.h"
#include "vsphere/connection/value_as.h"

namespace VirtualWareRaw {
namespace {

class StoragePlacementRequestImpl final : public StoragePlacementRequest {
 public:
  StoragePlacementRequestImpl(VixVMConfigSpec& config, ManagedObjectReference& storagePod,
                              ManagedObjectReference& pool, ManagedObjectReference& host,
                              ManagedObjectReference& folder)
      : locators_(DiskLocators(*config.GetSpec())) {
    podConfig_.storagePod = &storagePod;
    // Iterating by reference stores the addresses of the elements in locators_ itself, so that
    // vector must not grow or be reassigned afterwards.
    for (ns1__PodDiskLocator& locator : locators_) podConfig_.disk.push_back(&locator);
    selection_.storagePod = &storagePod;
    // Without virtual disks in the device changes, the selection names only the pod and carries no
    // disk configuration for the machine.
    if (!locators_.empty()) selection_.initialVmConfig.push_back(&podConfig_);
    placement_.type = "create";
    placement_.podSelectionSpec = &selection_;
    placement_.configSpec = config.GetSpec();
    placement_.resourcePool = &pool;
    placement_.host = &host;
    placement_.folder = &folder;
  }
  // The members point at one another, so a copied request would still refer to parts of the
  // original.
  StoragePlacementRequestImpl(const StoragePlacementRequestImpl&) = delete;
  StoragePlacementRequestImpl& operator=(const StoragePlacementRequestImpl&) = delete;

  ns1__StoragePlacementSpec& Spec() override { return placement_; }

 private:
  // The new machine's disks, where storage DRS is to place them.
  static std::vector<ns1__PodDiskLocator> DiskLocators(const ns1__VirtualMachineConfigSpec& spec) {
    std::vector<ns1__PodDiskLocator> locators;
    for (const ns1__VirtualDeviceConfigSpec* change : spec.deviceChange) {
      // The cast gives null for a null device and for a device of another kind, so controllers and
      // network adapters are skipped along with empty entries.
      const auto* disk = change != nullptr ? dynamic_cast<const ns1__VirtualDisk*>(change->device) : nullptr;
      if (disk == nullptr) continue;
      ns1__PodDiskLocator locator;
      locator.diskId = disk->key;
      // The backing is shared with the configuration, not cloned.
      locator.diskBackingInfo = disk->backing;
      locators.push_back(locator);
    }
    return locators;
  }

  std::vector<ns1__PodDiskLocator> locators_;
  ns1__VmPodConfigForPlacement podConfig_;
  ns1__StorageDrsPodSelectionSpec selection_;
  ns1__StoragePlacementSpec placement_;
};

}  // namespace

std::unique_ptr<StoragePlacementRequest> MakeStoragePlacementRequest(VixVMConfigSpec& config,
                                                                     ManagedObjectReference& storagePod,
                                                                     ManagedObjectReference& pool,
                                                                     ManagedObjectReference& host,
                                                                     ManagedObjectReference& folder) {
  return std::make_unique<StoragePlacementRequestImpl>(config, storagePod, pool, host, folder);
}

std::optional<StoragePlacementAnswer> ReadStoragePlacementAnswer(const Common::ErrorLocation& location,
                                                                 const ns1__StoragePlacementResult* result) {
  if (result == nullptr) return std::nullopt;
  StoragePlacementAnswer answer;
  // A fault ends the reading here, so an answer with drsFault set has an empty recommendation
  // list.
  if (result->drsFault != nullptr) {
    StorageDrsFault& fault = answer.drsFault.emplace();
    fault.reason = result->drsFault->reason;
    const auto& byVm = result->drsFault->faultsByVm;
    // Each level on the way to the first fault may be empty or null; machineFault then stays unset
    // while the reason is still reported.
    if (!byVm.empty() && byVm.front() != nullptr && !byVm.front()->fault.empty() &&
        byVm.front()->fault.front() != nullptr)
      fault.machineFault = MakeMethodFaultError(location, byVm.front()->fault.front());
    return answer;
  }
  answer.recommendations = ReadStorageDrsRecommendations(result->recommendations);
  return answer;
}

std::vector<StorageDrsRecommendation> ReadStorageDrsRecommendations(
    const std::vector<ns1__ClusterRecommendation*>& recommendations) {
  std::vector<StorageDrsRecommendation> read;
  for (const ns1__ClusterRecommendation* recommendation : recommendations) {
    if (recommendation != nullptr) read.push_back({recommendation->key, recommendation->rating});
  }
  return read;
}

std::optional<std::string> ReadAppliedRecommendationMachine(const xsd__anyType* result) {
  const auto* applied = detail::ValueAs<ns1__ApplyStorageRecommendationResult>(result);
  // A result that does not yield the expected type and one without a machine reference are treated
  // alike.
  if (applied == nullptr || applied->vm == nullptr) return std::nullopt;
  return applied->vm->__item;
}

}  // namespace VirtualWareRaw
