#include "vsphere/guest/guest_os_access_point.h"

#include "soapH.h"
#include "vsphere/connection/vim_binding.h"
#include "vsphere/connection/vix_error.h"
#include "vsphere/guest/guest_trace.h"

namespace VirtualWareRaw {

GuestOSAccessPoint::GuestOSAccessPoint(std::shared_ptr<VixSupp> session, std::string vmId,
                                       std::unique_ptr<ns1__NamePasswordAuthentication> credentials)
    : session_(session), vmId_(std::move(vmId)), credentials_(std::move(credentials)), managers_(session) {}

void ThrowIfNotValidAuthData(GuestOSAccessPoint& accessPoint) {
  TraceWithLocation(COMMON_ERROR_LOCATION, L"Checking credentials");
  ns1__ValidateCredentialsInGuestRequestType request;
  _ns1__ValidateCredentialsInGuestResponse response;
  try {
    accessPoint.CallToAuthManager(&VimBindingProxy::ValidateCredentialsInGuest, request, response,
                                  "ValidateCredentials");
  } catch (const Common::Error& error) {
    if (HasVimFault(error, "GuestOperationsUnavailable", SOAP_TYPE_ns1__GuestOperationsUnavailable)) {
      throw ToolsUnavailableError(COMMON_ERROR_LOCATION);
    }
    throw;
  }
}

}  // namespace VirtualWareRaw
