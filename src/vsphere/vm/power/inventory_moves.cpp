#include "vsphere/vm/power/inventory_moves.h"

#include "soapStub.h"
#include "vsphere/connection/calls/machine_calls.h"
#include "vsphere/connection/calls/references.h"
#include "vsphere/connection/session_reads.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/conversion/inventory/parent_chain.h"
#include "vsphere/vocabulary/vsphere_names.h"

namespace VirtualWareRaw {

std::string ReadVMResourcePoolId(VixSupp& session, const std::string& machineId) {
  const auto* pool = ReadReferenceProperty(session, Ref::Vm(machineId), VirtualMachineNames::kResourcePool);
  return pool != nullptr ? pool->__item : std::string();
}

void MoveVMToFolder(const VMOperationTarget& target, const std::string& folderId) {
  VixSupp& session = *target.session;
  if (IsInVApp(target.session, ReadVMResourcePoolId(session, target.machineId))) return;
  Calls::MoveIntoFolder(session, folderId, target.machineId, "MoveIntoFolder",
                        CallError(COMMON_ERROR_LOCATION, kPropertyErrorCode));
}

void MoveVMToResourcePool(const VMOperationTarget& target, const std::string& poolId) {
  Calls::MoveIntoResourcePool(*target.session, poolId, target.machineId,
                              CallError(COMMON_ERROR_LOCATION, kMoveToResourcePoolErrorCode));
}

}  // namespace VirtualWareRaw
