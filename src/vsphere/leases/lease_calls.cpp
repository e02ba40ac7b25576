#include "vsphere/leases/lease_calls.h"

#include "core/i18n/catalog.h"
#include "core/strings/format.h"
#include "soapH.h"
#include "vsphere/connection/soap_fault_control.h"
#include "vsphere/connection/vim_binding.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/connection/vix_supp.h"
#include "vsphere/leases/lease_extra_log.h"
#include "vsphere/records/managed_object_reference.h"
#include "vsphere/vocabulary/vsphere_names.h"

namespace VirtualWareRaw {
namespace {

template <class Request, class Response>
void CallOnLease(VixSupp& session, int (VimBindingProxy::*operation)(Request*, Response&), const std::string& leaseId) {
  ManagedObjectReference lease(TypeNames::kHostDiskManagerLease, leaseId);
  Request request;
  request._USCOREthis = &lease;
  Response response;
  const Common::Error error = session.Call(operation, &request, response, CreateSoapFaultControl(0, 1));
  if (error.IsSet()) throw error;
}

}  // namespace

void VixRenewLease(VixSupp& session, const std::string& leaseId) {
  LogExtra("VixRenewLease LeaseID " + leaseId);
  CallOnLease(session, &VimBindingProxy::RenewLease, leaseId);
}

void VixReleaseLease(VixSupp& session, const std::string& leaseId) {
  LogExtra("VixReleaseLease LeaseID " + leaseId);
  CallOnLease(session, &VimBindingProxy::ReleaseLease, leaseId);
}

Common::Error MakeLeaseNotControlledError(const Common::ErrorLocation& location, const std::string& leaseId) {
  const std::wstring text =
      Common::Format(std::wstring(Common::GetLocalizedString(Common::Msg::VsphereLeaseNotControlled)), leaseId);
  return Common::Error(location, kLeaseNotControlledErrorCode, text.c_str());
}

Common::Error MakeLeaseNotRenewedError(const Common::ErrorLocation& location, const std::string& leaseId,
                                       std::int32_t timeoutSeconds) {
  const std::wstring text = Common::Format(
      std::wstring(Common::GetLocalizedString(Common::Msg::VsphereLeaseNotRenewed)), leaseId, static_cast<long long>(timeoutSeconds));
  return Common::Error(location, kLeaseNotRenewedErrorCode, text.c_str());
}

}  // namespace VirtualWareRaw
