#include "vsphere/vm/power/inventory_moves.h"

#include "soapH.h"
#include "vsphere/connection/call_task_and_wait.h"
#include "vsphere/connection/soap_fault_control.h"
#include "vsphere/connection/vim_binding.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/inventory/parent_chain.h"
#include "vsphere/inventory/view_values.h"
#include "vsphere/records/managed_object_reference.h"
#include "vsphere/vocabulary/vsphere_names.h"

namespace VirtualWareRaw {
namespace {

// The session's last fault text as the error's text, the call's error as cause.
Common::Error MoveCallError(const Common::ErrorLocation& location, std::uint32_t code, VixSupp& session,
                            const Common::Error& cause) {
  const std::wstring text = session.GetLastFaultText();
  return Common::Error(location, code, text.c_str()).SetCause(cause);
}

}  // namespace

std::string ReadVMResourcePoolId(VixSupp& session, const std::string& machineId) {
  ManagedObjectReference machine(TypeNames::kVirtualMachine, machineId);
  const auto* pool = detail::ValueAs<ns1__ManagedObjectReference>(
      session.GetDynamicProperty(machine, VirtualMachineNames::kResourcePool));
  return pool != nullptr ? pool->__item : std::string();
}

void MoveVMToFolder(const VMOperationTarget& target, const std::string& folderId) {
  VixSupp& session = *target.session;
  if (IsInVApp(target.session, ReadVMResourcePoolId(session, target.machineId))) return;
  ManagedObjectReference folder(TypeNames::kFolder, folderId);
  ManagedObjectReference machine(TypeNames::kVirtualMachine, target.machineId);
  ns1__MoveIntoFolderRequestType request;
  request._USCOREthis = &folder;
  request.list.push_back(&machine);
  _ns1__MoveIntoFolder_USCORETaskResponse response;
  const Common::Error error =
      session.Call(&VimBindingProxy::MoveIntoFolder_USCORETask, &request, response, CreateSoapFaultControl(0, 1));
  if (error.IsSet()) throw MoveCallError(COMMON_ERROR_LOCATION, kPropertyErrorCode, session, error);
  const std::string task = response.returnval != nullptr ? response.returnval->__item : std::string();
  session.WaitForTaskResultId("MoveIntoFolder", task, kTaskWaitLimitMs);
}

void MoveVMToResourcePool(const VMOperationTarget& target, const std::string& poolId) {
  VixSupp& session = *target.session;
  ManagedObjectReference pool(TypeNames::kResourcePool, poolId);
  ManagedObjectReference machine(TypeNames::kVirtualMachine, target.machineId);
  ns1__MoveIntoResourcePoolRequestType request;
  request._USCOREthis = &pool;
  request.list.push_back(&machine);
  _ns1__MoveIntoResourcePoolResponse response;
  const Common::Error error =
      session.Call(&VimBindingProxy::MoveIntoResourcePool, &request, response, CreateSoapFaultControl(0, 1));
  if (error.IsSet()) throw MoveCallError(COMMON_ERROR_LOCATION, kMoveToResourcePoolErrorCode, session, error);
}

}  // namespace VirtualWareRaw
