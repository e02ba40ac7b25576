/*
 * Puts a check for quiesce faults in front of another fault control, which counts its budget down
 * as soon as it is asked.
 */
#include "vsphere/connection/snapshot_fault_control.h"

namespace VirtualWareRaw {

bool SnapshotFaultControl::TakeDecision(VixSupp& session, const Common::Error& error) {
  if (IsSnapshotQuiesceFault(error)) return false;
  return wrapped_->TakeDecision(session, error);
}

std::shared_ptr<SoapFaultControl> CreateSnapshotFaultControl(std::shared_ptr<SoapFaultControl> wrapped) {
  return std::make_shared<SnapshotFaultControl>(std::move(wrapped));
}

}  // namespace VirtualWareRaw
