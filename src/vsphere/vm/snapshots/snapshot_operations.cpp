#include "vsphere/vm/snapshots/snapshot_operations.h"

#include "core/error/safe_assert.h"
#include "core/error/trace.h"
#include "core/i18n/catalog.h"
#include "core/strings/format.h"
#include "core/strings/text_conversion.h"
#include "soapH.h"
#include "vsphere/connection/call_task_and_wait.h"
#include "vsphere/connection/soap_fault_control.h"
#include "vsphere/connection/vim_binding.h"
#include "vsphere/connection/vix_error.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/inventory/view_values.h"
#include "vsphere/records/managed_object_reference.h"
#include "vsphere/vm/snapshots/snapshot_fault_control.h"
#include "vsphere/vm/snapshots/snapshot_name.h"
#include "vsphere/vocabulary/vsphere_names.h"

namespace VirtualWareRaw {
namespace {

constexpr int kSnapshotTraceLevel = 2;
constexpr std::uint32_t kSnapshotTraceCode = 73;

void TraceSnapshotStep(Common::MessageKey message, const std::string& argument = {}) {
  const std::wstring text =
      Common::Format(std::wstring(Common::GetLocalizedString(message)), Common::Utf8ToWString(argument));
  Common::TraceEvent(kSnapshotTraceLevel, kSnapshotTraceCode, 0, text);
}

// The catalog text with the host's last fault text, the failure as cause.
Common::Error SnapshotCallError(const Common::ErrorLocation& location, Common::MessageKey message, VixSupp& session,
                                const Common::Error& cause) {
  const std::wstring text =
      Common::Format(std::wstring(Common::GetLocalizedString(message)), session.GetLastFaultText());
  return Common::Error(location, kSnapshotErrorCode, text.c_str()).SetCause(cause);
}

const ns1__ArrayOfVirtualMachineSnapshotTree* ReadSnapshotTree(VixSupp& session, const std::string& machineId) {
  ManagedObjectReference machine(TypeNames::kVirtualMachine, machineId);
  return detail::ValueAs<ns1__ArrayOfVirtualMachineSnapshotTree>(
      session.GetDynamicProperty(machine, VirtualMachineNames::kSnapshotRootSnapshotList));
}

template <class Request, class Response>
void RunSnapshotRevert(const VMOperationTarget& target, int (VimBindingProxy::*operation)(Request*, Response&),
               ns1__ManagedObjectReference& object, const char* taskName) {
  VixSupp& session = *target.session;
  Request request;
  request._USCOREthis = &object;
  Response response;
  const Common::Error error = session.Call(operation, &request, response, CreateSoapFaultControl(0, 1));
  if (error.IsSet())
    throw SnapshotCallError(COMMON_ERROR_LOCATION, Common::Msg::VsphereSnapshotRevertFailed, session, error);
  const std::string task = response.returnval != nullptr ? response.returnval->__item : std::string();
  session.WaitForTaskResultId(taskName, task, kTaskWaitLimitMs);
}

}  // namespace

std::string CreateVMSnapshot(const VMOperationTarget& target, const std::wstring& name,
                             const std::wstring& description, bool quiesce, const SnapshotClock& clock) {
  SAFE_ASSERT(target.session);
  const std::string snapshotName =
      name.empty() ? GeneratedSnapshotName(clock ? clock() : std::time(nullptr)) : Common::WideToNarrow(name);
  std::string snapshotDescription = Common::WideToNarrow(description);
  TraceSnapshotStep(quiesce ? Common::Msg::VsphereSnapshotCreatingQuiesced
                            : Common::Msg::VsphereSnapshotCreatingCrashConsistent,
                    snapshotName);

  ManagedObjectReference machine(TypeNames::kVirtualMachine, target.machineId);
  ns1__CreateSnapshotRequestType request;
  request._USCOREthis = &machine;
  request.name = snapshotName;
  request.description = &snapshotDescription;
  request.memory = false;
  request.quiesce = quiesce;
  _ns1__CreateSnapshot_USCORETaskResponse response;
  std::string snapshotId;
  const Common::Error error =
      CallTaskAndWait(*target.session, &VimBindingProxy::CreateSnapshot_USCORETask, request, response,
                      CreateSnapshotFaultControl(CreateSoapFaultControl(5, 1)), &snapshotId);
  if (error.IsSet()) {
    const Common::MessageKey message = HasVimFault(error, "RestrictedVersion", SOAP_TYPE_ns1__RestrictedVersion)
                                           ? Common::Msg::VsphereSnapshotLicenseRestricted
                                           : Common::Msg::VsphereSnapshotCreateFailed;
    throw Common::Error(COMMON_ERROR_LOCATION, error.GetCode(), Common::GetLocalizedString(message)).SetCause(error);
  }
  SAFE_ASSERT(!snapshotId.empty());
  return snapshotId;
}

void RemoveVMSnapshot(const VMOperationTarget& target, const std::string& snapshotId) {
  SAFE_ASSERT(target.session && !snapshotId.empty());
  TraceSnapshotStep(Common::Msg::VsphereSnapshotRemoving, snapshotId);
  ManagedObjectReference snapshot(TypeNames::kVirtualMachineSnapshot, snapshotId);
  ns1__RemoveSnapshotRequestType request;
  request._USCOREthis = &snapshot;
  // The backup removes only the snapshot it made; later ones stay.
  request.removeChildren = false;
  _ns1__RemoveSnapshot_USCORETaskResponse response;
  const Common::Error error = CallTaskAndWait(*target.session, &VimBindingProxy::RemoveSnapshot_USCORETask, request,
                                              response, CreateSoapFaultControl(5, 1));
  if (error.IsSet())
    throw SnapshotCallError(COMMON_ERROR_LOCATION, Common::Msg::VsphereSnapshotRemoveFailed, *target.session, error);
}

void RevertVMToCurrentSnapshot(const VMOperationTarget& target) {
  SAFE_ASSERT(target.session);
  TraceSnapshotStep(Common::Msg::VsphereSnapshotRevertingCurrent);
  ManagedObjectReference machine(TypeNames::kVirtualMachine, target.machineId);
  RunSnapshotRevert<ns1__RevertToCurrentSnapshotRequestType, _ns1__RevertToCurrentSnapshot_USCORETaskResponse>(
      target, &VimBindingProxy::RevertToCurrentSnapshot_USCORETask, machine, "RevertCurrentSnapshot");
}

void RevertVMToSnapshot(const VMOperationTarget& target, const std::string& snapshotId) {
  SAFE_ASSERT(target.session);
  TraceSnapshotStep(Common::Msg::VsphereSnapshotReverting, snapshotId);
  ManagedObjectReference snapshot(TypeNames::kVirtualMachineSnapshot, snapshotId);
  RunSnapshotRevert<ns1__RevertToSnapshotRequestType, _ns1__RevertToSnapshot_USCORETaskResponse>(
      target, &VimBindingProxy::RevertToSnapshot_USCORETask, snapshot, "RevertToSnapshot");
}

std::list<std::string> ReadSnapshotIds(VixSupp& session, const std::string& machineId) {
  std::list<std::string> ids;
  if (const auto* roots = ReadSnapshotTree(session, machineId)) {
    for (const ns1__VirtualMachineSnapshotTree* root : roots->VirtualMachineSnapshotTree)
      if (root != nullptr) CollectSnapshotIds(*root, ids);
  }
  return ids;
}

std::optional<std::string> ReadCurrentSnapshotId(VixSupp& session, const std::string& machineId) {
  ManagedObjectReference machine(TypeNames::kVirtualMachine, machineId);
  const auto* current = detail::ValueAs<ns1__ManagedObjectReference>(
      session.GetDynamicProperty(machine, VirtualMachineNames::kSnapshotCurrentSnapshot));
  if (current == nullptr) return std::nullopt;
  if (current->type != TypeNames::kVirtualMachineSnapshot) {
    SAFE_ASSERT(!"Invalid snapshot type");
    return std::nullopt;
  }
  return current->__item;
}

SnapshotDescription ReadSnapshotDescription(VixSupp& session, const std::string& machineId,
                                            const std::string& snapshotId) {
  SnapshotDescription description;
  if (const auto* roots = ReadSnapshotTree(session, machineId)) {
    for (const ns1__VirtualMachineSnapshotTree* root : roots->VirtualMachineSnapshotTree)
      if (root != nullptr && FillSnapshotDescription(*root, snapshotId, description)) break;
  }
  return description;
}

std::vector<std::unique_ptr<VixSnapshot>> CollectSnapshotPathFromCurrent(VixSupp& session,
                                                                         const std::string& machineId,
                                                                         const SnapshotMaker& makeSnapshot) {
  std::vector<std::unique_ptr<VixSnapshot>> path;
  const std::optional<std::string> current = ReadCurrentSnapshotId(session, machineId);
  if (!current) return path;
  if (const auto* roots = ReadSnapshotTree(session, machineId)) {
    for (const ns1__VirtualMachineSnapshotTree* root : roots->VirtualMachineSnapshotTree)
      if (root != nullptr && CollectSnapshotPath(*root, *current, makeSnapshot, path)) break;
  }
  return path;
}

}  // namespace VirtualWareRaw
