/*
 * Decides whether a failed snapshot request may be sent again. TakeDecision first looks for faults
 * that repeating cannot cure and passes the rest to the wrapped control.
 */
#include "vsphere/vm/snapshots/snapshot_fault_control.h"

#include "soapH.h"
#include "vsphere/connection/vix_error.h"

namespace VirtualWareRaw {
namespace {

bool NamesQuiesceFault(const Common::Error& error) {
  return IsSnapshotQuiesceFault(error) ||
         HasVimFault(error, "FilesystemQuiesceFault", SOAP_TYPE_ns1__FilesystemQuiesceFault) ||
         HasVimFault(error, "ApplicationQuiesceFault", SOAP_TYPE_ns1__ApplicationQuiesceFault) ||
         HasVimFault(error, "GenericVmConfigFault", SOAP_TYPE_ns1__GenericVmConfigFault);
}

}  // namespace

bool SnapshotFaultControl::TakeDecision(VixSupp& session, const Common::Error& error) {
  // False means no repeat. The test has to precede the wrapped call, which would otherwise count
  // this failure as one of its attempts.
  if (NamesQuiesceFault(error)) return false;
  return wrapped_->TakeDecision(session, error);
}

std::shared_ptr<SoapFaultControl> CreateSnapshotFaultControl(std::shared_ptr<SoapFaultControl> wrapped) {
  return std::make_shared<SnapshotFaultControl>(std::move(wrapped));
}

bool HasVimFault(const Common::Error& error, const char* name, int typeId) {
  // Either form is enough, so callers need not know how the host delivered the fault.
  return IsFaultNamed(error, name) || IsFaultTypeId(error, typeId);
}

}  // namespace VirtualWareRaw
