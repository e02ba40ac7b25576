/*
 * Sets up the state shared by a guest's objects and checks its credentials with one request to the
 * authentication manager.
 */
#include "vsphere/guest/guest_os_access_point.h"

#include "vsphere/connection/vix_error.h"
#include "vsphere/guest/guest_trace.h"

namespace VirtualWareRaw {

GuestOSAccessPoint::GuestOSAccessPoint(std::shared_ptr<VixSupp> session, std::string vmId,
                                       Calls::GuestCredentials credentials)
    : session_(session), vmId_(std::move(vmId)), credentials_(std::move(credentials)), managers_(session) {}

void ThrowIfNotValidAuthData(GuestOSAccessPoint& accessPoint) {
  TraceWithLocation(COMMON_ERROR_LOCATION, L"Checking credentials");
  try {
    accessPoint.OnManager(GuestManager::Auth, "ValidateCredentials", Calls::ValidateCredentialsInGuest);
  } catch (const Common::Error& error) {
    // The error is already wrapped by OnManager here. The replacement drops that chain, while
    // other failures are rethrown unchanged.
    if (IsGuestOperationsUnavailableFault(error)) {
      throw ToolsUnavailableError(COMMON_ERROR_LOCATION);
    }
    throw;
  }
}

}  // namespace VirtualWareRaw
