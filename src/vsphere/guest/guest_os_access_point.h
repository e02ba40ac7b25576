#pragma once

// What every object of one opened guest shares: the session, the machine,
// the guest credentials and the manager references. Every guest operation
// runs through OnManager, and every failure, of the call or of finding the
// manager, leaves as 0x53008B naming the operation over the real error. A
// failed call leaves the access point usable.

#include <memory>
#include <string>

#include "core/error/error.h"
#include "vsphere/connection/calls/guest_calls.h"
#include "vsphere/connection/vix_supp.h"
#include "vsphere/guest/guest_errors.h"
#include "vsphere/guest/guest_operations_manager_wrapper.h"

namespace VirtualWareRaw {

class GuestOSAccessPoint {
 public:
  // Takes over the credentials; 0x530021 when the host has no guest operations.
  GuestOSAccessPoint(std::shared_ptr<VixSupp> session, std::string vmId, Calls::GuestCredentials credentials);

  // Runs `call` with the manager's target and answers what it answers. The
  // operation name only names the operation in the error.
  template <class Call>
  auto OnManager(GuestManager manager, const std::string& operationName, Call call) {
    try {
      return call(*session_, Calls::GuestTarget{managers_.Manager(manager), vmId_, credentials_});
    } catch (const Common::Error& error) {
      throw GuestCallError(COMMON_ERROR_LOCATION, operationName, error);
    }
  }

  VixSupp& Session() { return *session_; }

 private:
  std::shared_ptr<VixSupp> session_;
  std::string vmId_;
  Calls::GuestCredentials credentials_;
  GuestOperationsManagerWrapper managers_;
};

// Checks the credentials with the guest: 0x530129 (no cause) when VMware
// Tools is not running there, else any failure as 0x53008B naming
// "ValidateCredentials" (refused credentials among them).
void ThrowIfNotValidAuthData(GuestOSAccessPoint& accessPoint);

}  // namespace VirtualWareRaw
