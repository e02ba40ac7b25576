/*
 * Sends one power request per function, using the target's session and machine id. Each pairs the
 * request with its own error code and message, so a refusal tells which operation failed.
 */
#include "vsphere/vm/power/power_operations.h"

#include "core/i18n/catalog.h"
#include "vsphere/connection/calls/machine_calls.h"
#include "vsphere/connection/vix_error_codes.h"

namespace VirtualWareRaw {

// The operations' errors name the machine, read only when a call is refused.
void PowerOnVM(const VMOperationTarget& target) {
  // The name is handed over as the function itself, not called here. Writing target.machineName()
  // would fetch the name on every power on, even one that succeeds.
  Calls::PowerOnVM(*target.session, target.machineId, "PowerOn",
                   CallError(COMMON_ERROR_LOCATION, kPowerOnErrorCode, Common::Msg::VspherePowerOnFailed,
                             target.machineName));
}

void PowerOffVM(const VMOperationTarget& target) {
  Calls::PowerOffVM(*target.session, target.machineId, "PowerOff",
                    CallError(COMMON_ERROR_LOCATION, kPowerOffErrorCode, Common::Msg::VspherePowerOffFailed,
                              target.machineName));
}

void ShutdownVMGuest(const VMOperationTarget& target) {
  Calls::ShutdownGuest(*target.session, target.machineId,
                       CallError(COMMON_ERROR_LOCATION, kShutdownGuestErrorCode,
                                 Common::Msg::VsphereShutdownGuestFailed, target.machineName));
}

}  // namespace VirtualWareRaw
