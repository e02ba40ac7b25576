#include "vsphere/vm/placement/storage_drs_recommendation.h"

#include <algorithm>

#include "core/i18n/catalog.h"
#include "soapH.h"
#include "vsphere/connection/soap_fault_control.h"
#include "vsphere/connection/vim_binding.h"
#include "vsphere/connection/vix_error.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/connection/vix_supp.h"
#include "vsphere/inventory/view_values.h"
#include "vsphere/vm/creation/create_vm_error.h"

namespace VirtualWareRaw {
constexpr std::int32_t kPlacementWaitMs = 2147483647;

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

  ns1__ApplyStorageDrsRecommendationRequestType request;
  request._USCOREthis = session.GetServiceContent().storageResourceManager;
  if (request._USCOREthis == nullptr) throw MakePropertyError(COMMON_ERROR_LOCATION, "", "storageResourceManager");
  request.key.push_back(ranked.front()->key);
  _ns1__ApplyStorageDrsRecommendation_USCORETaskResponse response;
  const Common::Error error = session.Call(&VimBindingProxy::ApplyStorageDrsRecommendation_USCORETask, &request,
                                           response, CreateSoapFaultControl(0, 1));
  if (error.IsSet()) {
    throw CreateVMError(COMMON_ERROR_LOCATION, machineName, session.GetLastFaultText()).SetCause(error);
  }
  const auto* result = detail::ValueAs<ns1__ApplyStorageRecommendationResult>(session.WaitForTaskResult(
      "CreateVirtualMachine", response.returnval != nullptr ? response.returnval->__item : "", kPlacementWaitMs));
  if (result == nullptr || result->vm == nullptr) {
    throw CreateVMError(COMMON_ERROR_LOCATION, machineName,
                         Common::GetLocalizedString(Common::Msg::VsphereOperationResultMissing));
  }
  return result->vm->__item;
}

}  // namespace VirtualWareRaw
