/*
 * Reads a machine's resource pool and moves the machine to another folder or pool, each move being
 * a single call on the target's session. The folder move depends on the pool read, since the pool
 * decides whether the move is sent at all.
 */
#include "vsphere/vm/power/inventory_moves.h"

#include "vsphere/connection/calls/machine_calls.h"
#include "vsphere/connection/calls/references.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/conversion/inventory/parent_chain.h"
#include "vsphere/conversion/reply_values.h"
#include "vsphere/vocabulary/vsphere_names.h"

namespace VirtualWareRaw {

std::string ReadVMResourcePoolId(VixSupp& session, const std::string& machineId) {
  // Read through the machine's reference on each call, so a pool changed by MoveVMToResourcePool
  // is not hidden by a value kept here.
  const std::optional<ManagedObjectReference> pool =
      ReferenceValue(session.GetDynamicProperty(Ref::Vm(machineId), VirtualMachineNames::kResourcePool));
  return pool ? pool->Id() : std::string();
}

void MoveVMToFolder(const VMOperationTarget& target, const std::string& folderId) {
  VixSupp& session = *target.session;
  // The read must come before the move, as its result can cancel it. A machine without a pool
  // passes an empty id to the vApp test.
  if (IsInVApp(target.session, ReadVMResourcePoolId(session, target.machineId))) return;
  Calls::MoveIntoFolder(session, folderId, target.machineId, "MoveIntoFolder",
                        CallError(COMMON_ERROR_LOCATION, kPropertyErrorCode));
}

void MoveVMToResourcePool(const VMOperationTarget& target, const std::string& poolId) {
  Calls::MoveIntoResourcePool(*target.session, poolId, target.machineId,
                              CallError(COMMON_ERROR_LOCATION, kMoveToResourcePoolErrorCode));
}

}  // namespace VirtualWareRaw
