#include "vsphere/vm/placement/storage_drs_recommendation.h"

#include <algorithm>

#include "core/i18n/catalog.h"
#include "soapH.h"
#include "vsphere/connection/calls/creation_calls.h"
#include "vsphere/connection/vix_error.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/connection/vix_supp.h"
#include "vsphere/conversion/inventory/view_values.h"
#include "vsphere/vm/creation/create_vm_error.h"

namespace VirtualWareRaw {

std::string ApplyBestStorageDrsRecommendation(VixSupp& session,
                                              const std::vector<ns1__ClusterRecommendation*>& recommendations,
                                              const std::wstring& machineName) {
  std::vector<const ns1__ClusterRecommendation*> ranked;
  for (const ns1__ClusterRecommendation* recommendation : recommendations) {
    if (recommendation != nullptr) ranked.push_back(recommendation);
  }
  if (ranked.empty()) {
    throw CreateVMError(COMMON_ERROR_LOCATION, machineName,
                         Common::GetLocalizedString(Common::Msg::VsphereRecommendedDatastoreMissing));
  }
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const auto* left, const auto* right) { return left->rating > right->rating; });

  if (session.GetServiceContent().storageResourceManager == nullptr)
    throw MakePropertyError(COMMON_ERROR_LOCATION, "", "storageResourceManager");
  const auto* result = detail::ValueAs<ns1__ApplyStorageRecommendationResult>(Calls::ApplyStorageDrsRecommendation(
      session, ranked.front()->key, "CreateVirtualMachine",
      CallError(COMMON_ERROR_LOCATION, kCreateVMErrorCode, Common::Msg::VsphereCreateVirtualMachineFailed, machineName,
                kFaultText)));
  if (result == nullptr || result->vm == nullptr) {
    throw CreateVMError(COMMON_ERROR_LOCATION, machineName,
                         Common::GetLocalizedString(Common::Msg::VsphereOperationResultMissing));
  }
  return result->vm->__item;
}

}  // namespace VirtualWareRaw
