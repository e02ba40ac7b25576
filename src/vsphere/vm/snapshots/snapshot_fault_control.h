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

// The fault somewhere in the chain, converted (by its vim25 name) or, when
// the host sent it in a detail element of its own that the binding does not
// declare, unconverted (by its generated type id): a refused call carries
// the fault's own element, a failed task the converted fault.
bool HasVimFault(const Common::Error& error, const char* name, int typeId);

}  // namespace VirtualWareRaw
