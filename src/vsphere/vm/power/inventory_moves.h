#pragma once

// Moving a machine in the inventory, for the machine object's slots
// GetResourcePoolId, MoveToFolder and MoveToResourcePool. Requests are
// repeated only after a lost log-in; nothing the object keeps changes.

#include <string>

#include "vsphere/connection/vix_supp.h"
#include "vsphere/vm/power/vm_operation_target.h"

namespace VirtualWareRaw {

// The machine's "resourcePool", read live; empty when the host sends no
// object reference. Session errors pass through.
std::string ReadVMResourcePoolId(VixSupp& session, const std::string& machineId);

// MoveIntoFolder_Task on the folder, awaited. A machine whose pool is a vApp
// or lies in one stays where it is: only the pool reads are sent, and no
// error is raised. 0x53007A with the host's fault text when refused; errors
// of the pool reads pass through before anything is sent.
void MoveVMToFolder(const VMOperationTarget& target, const std::string& folderId);

// MoveIntoResourcePool on the pool; the move is done when the call returns.
// 0x5300C0 with the host's fault text when refused.
void MoveVMToResourcePool(const VMOperationTarget& target, const std::string& poolId);

}  // namespace VirtualWareRaw
