/*
 * Picks one recommendation from a list and has the server carry it out. The list is copied and
 * ranked by rating, the key of the front entry goes to the storage resource manager, and the id of
 * the created machine is read from what the call returns. An empty list ends the work before the
 * session is used.
 */
#include "vsphere/vm/placement/storage_drs_recommendation.h"

#include <algorithm>

#include "core/i18n/catalog.h"
#include "vsphere/connection/calls/creation_calls.h"
#include "vsphere/connection/vix_error.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/connection/vix_supp.h"
#include "vsphere/conversion/config_specs/storage_placement.h"
#include "vsphere/conversion/service_content.h"
#include "vsphere/vm/creation/create_vm_error.h"

namespace VirtualWareRaw {

std::string ApplyBestStorageDrsRecommendation(VixSupp& session,
                                              const std::vector<StorageDrsRecommendation>& recommendations,
                                              const std::wstring& machineName) {
  // A copy, because the caller's list is const and the sort reorders in place.
  std::vector<StorageDrsRecommendation> ranked = recommendations;
  if (ranked.empty()) {
    throw CreateVMError(COMMON_ERROR_LOCATION, machineName,
                         Common::GetLocalizedString(Common::Msg::VsphereRecommendedDatastoreMissing));
  }
  // Must be stable, so that ties keep their incoming order: ratings 3, 5, 5 become 5, 5, 3, with
  // the earlier of the two fives in front.
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const auto& left, const auto& right) { return left.rating > right.rating; });

  // Tested before the request goes out, so a server without this manager gives a property error
  // naming it and nothing is created.
  if (!ServiceContentManager(session, ServiceManager::StorageResource)) throw MakePropertyError(COMMON_ERROR_LOCATION, "", "storageResourceManager");
  std::optional<std::string> machineId = ReadAppliedRecommendationMachine(Calls::ApplyStorageDrsRecommendation(
      session, ranked.front().key, "CreateVirtualMachine",
      CallError(COMMON_ERROR_LOCATION, kCreateVMErrorCode, Common::Msg::VsphereCreateVirtualMachineFailed, machineName,
                kFaultText)));
  if (!machineId) {
    throw CreateVMError(COMMON_ERROR_LOCATION, machineName,
                         Common::GetLocalizedString(Common::Msg::VsphereOperationResultMissing));
  }
  return std::move(*machineId);
}

}  // namespace VirtualWareRaw
