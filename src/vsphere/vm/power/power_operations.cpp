#include "vsphere/vm/power/power_operations.h"

#include "core/i18n/catalog.h"
#include "core/strings/format.h"
#include "soapH.h"
#include "vsphere/connection/call_task_and_wait.h"
#include "vsphere/connection/soap_fault_control.h"
#include "vsphere/connection/vim_binding.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/records/managed_object_reference.h"
#include "vsphere/vocabulary/vsphere_names.h"

namespace VirtualWareRaw {
namespace {

// The operation's catalog text naming the machine, the call's error as cause.
Common::Error PowerCallError(const Common::ErrorLocation& location, std::uint32_t code, Common::MessageKey message,
                             const VMOperationTarget& target, const Common::Error& cause) {
  const std::wstring text = Common::Format(std::wstring(Common::GetLocalizedString(message)), target.machineName());
  return Common::Error(location, code, text.c_str()).SetCause(cause);
}

// Sends the task-starting request and waits for its task under the name.
template <class Request, class Response>
void RunPowerTask(const VMOperationTarget& target, int (VimBindingProxy::*operation)(Request*, Response&),
                  const char* taskName, std::uint32_t code, Common::MessageKey message) {
  ManagedObjectReference machine(TypeNames::kVirtualMachine, target.machineId);
  Request request;
  request._USCOREthis = &machine;
  Response response;
  const Common::Error error = target.session->Call(operation, &request, response, CreateSoapFaultControl(0, 1));
  if (error.IsSet()) throw PowerCallError(COMMON_ERROR_LOCATION, code, message, target, error);
  const std::string task = response.returnval != nullptr ? response.returnval->__item : std::string();
  target.session->WaitForTaskResultId(taskName, task, kTaskWaitLimitMs);
}

}  // namespace

void PowerOnVM(const VMOperationTarget& target) {
  RunPowerTask(target, &VimBindingProxy::PowerOnVM_USCORETask, "PowerOn", kPowerOnErrorCode,
               Common::Msg::VspherePowerOnFailed);
}

void PowerOffVM(const VMOperationTarget& target) {
  RunPowerTask(target, &VimBindingProxy::PowerOffVM_USCORETask, "PowerOff", kPowerOffErrorCode,
               Common::Msg::VspherePowerOffFailed);
}

void ShutdownVMGuest(const VMOperationTarget& target) {
  ManagedObjectReference machine(TypeNames::kVirtualMachine, target.machineId);
  ns1__ShutdownGuestRequestType request;
  request._USCOREthis = &machine;
  _ns1__ShutdownGuestResponse response;
  const Common::Error error =
      target.session->Call(&VimBindingProxy::ShutdownGuest, &request, response, CreateSoapFaultControl(0, 1));
  if (error.IsSet()) {
    throw PowerCallError(COMMON_ERROR_LOCATION, kShutdownGuestErrorCode, Common::Msg::VsphereShutdownGuestFailed,
                         target, error);
  }
}

}  // namespace VirtualWareRaw
