#pragma once

// The fault control of the snapshot requests: a quiescing fault
// (FilesystemQuiesceFault, ApplicationQuiesceFault) or GenericVmConfigFault
// will not clear by asking again, so such a fault is never repeated and
// does not touch the wrapped control's budgets; every other decision is the
// wrapped control's, with its counting, re-log-ins and pauses.

#include <memory>

#include "vsphere/connection/soap_fault_control.h"

namespace VirtualWareRaw {

class SnapshotFaultControl final : public SoapFaultControl {
 public:
  explicit SnapshotFaultControl(std::shared_ptr<SoapFaultControl> wrapped) : wrapped_(std::move(wrapped)) {}
  // What the wrapped control raises passes through.
  bool TakeDecision(VixSupp& session, const Common::Error& error) override;

 private:
  std::shared_ptr<SoapFaultControl> wrapped_;
};

std::shared_ptr<SoapFaultControl> CreateSnapshotFaultControl(std::shared_ptr<SoapFaultControl> wrapped);

}  // namespace VirtualWareRaw
