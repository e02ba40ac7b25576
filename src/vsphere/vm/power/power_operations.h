#pragma once

// Powering a machine on and off and shutting its guest down, for the
// machine object's slots PowerOn, PowerOff and ShutdownGuest. One request on
// the machine each, repeated only after a lost log-in. Power on and off wait
// for their task without a practical limit; a failed task raises the wait's
// error unchanged. The guest shutdown returns once the host accepted it,
// without waiting for the machine to stop. Nothing the object keeps changes:
// the power state is always read live.

#include "vsphere/vm/power/vm_operation_target.h"

namespace VirtualWareRaw {

// 0x53008D "Failed to power on virtual machine '{0}'." when refused.
void PowerOnVM(const VMOperationTarget& target);
// 0x53008E "Failed to power off virtual machine '{0}'." when refused.
void PowerOffVM(const VMOperationTarget& target);
// 0x530112 "Failed to shut down the guest system of virtual machine '{0}'." when refused.
void ShutdownVMGuest(const VMOperationTarget& target);

}  // namespace VirtualWareRaw
