/*
 * Sends the requests that act on one virtual machine or snapshot: power, configuration, placement,
 * removal and snapshots. Operations that start a task go through RunTask, or through
 * RunTaskUnderControl where a retry rule is passed along; the others go through Send and are done
 * when the server has answered. RunTaskOn and SendTo serve the operations that need no argument
 * but their target. References and optional texts are locals that the request points to, so they
 * must outlive the call that sends it.
 */
#include "vsphere/connection/calls/machine_calls.h"

#include "vsphere/connection/calls/call_runs.h"
#include "vsphere/connection/calls/references.h"
#include "vsphere/connection/snapshot_fault_control.h"

namespace VirtualWareRaw::Calls {

using namespace CallRuns;

namespace {

// A request whose only member is the object it is sent to.
template <class Request, class Response>
std::string RunTaskOn(VixSupp& session, ManagedObjectReference object,
                      int (VimBindingProxy::*operation)(Request*, Response&), const std::string& taskName,
                      const CallError& refused) {
  // The object is taken by value so that its address stays valid for the whole of RunTask,
  // including the wait. The request type is deduced from the operation; the response type serves
  // only to match its signature.
  Request request;
  request._USCOREthis = &object;
  return RunTask(session, operation, request, refused, taskName);
}

// The variant without a task: no task name is needed, and returning means only that the server
// accepted the request.
template <class Request, class Response>
void SendTo(VixSupp& session, ManagedObjectReference object, int (VimBindingProxy::*operation)(Request*, Response&),
            const CallError& refused) {
  Request request;
  request._USCOREthis = &object;
  Response response;
  Send(session, operation, request, response, refused);
}

}  // namespace

// The text that RunTaskOn gives back is dropped here, as in the other calls built on it; failure
// shows as an exception.
void PowerOnVM(VixSupp& session, const std::string& vmId, const std::string& taskName, const CallError& refused) {
  RunTaskOn(session, Ref::Vm(vmId), &VimBindingProxy::PowerOnVM_USCORETask, taskName, refused);
}

void PowerOffVM(VixSupp& session, const std::string& vmId, const std::string& taskName, const CallError& refused) {
  RunTaskOn(session, Ref::Vm(vmId), &VimBindingProxy::PowerOffVM_USCORETask, taskName, refused);
}

// Asks the guest system to shut down and returns after the answer, so the machine may still be
// running. PowerOffVM, in contrast, runs as a task.
void ShutdownGuest(VixSupp& session, const std::string& vmId, const CallError& refused) {
  SendTo(session, Ref::Vm(vmId), &VimBindingProxy::ShutdownGuest, refused);
}

void ReconfigVM(VixSupp& session, const std::string& vmId, ns1__VirtualMachineConfigSpec& spec,
                const std::string& taskName, const CallError& refused) {
  ManagedObjectReference machine = Ref::Vm(vmId);
  ns1__ReconfigVMRequestType request;
  request._USCOREthis = &machine;
  // The caller's spec is used in place, not copied, so it and the objects it points to must stay
  // valid until the task is over.
  request.spec = &spec;
  RunTask(session, &VimBindingProxy::ReconfigVM_USCORETask, request, refused, taskName);
}

// Same request as ReconfigVM, but run under the retry rule. The spec may thus go out more than
// once, which matters for changes that do not bear repeating, such as adding a device.
void ReconfigVMRetried(VixSupp& session, const std::string& vmId, ns1__VirtualMachineConfigSpec& spec,
                       const std::string& taskName, const CallError& failed) {
  ManagedObjectReference machine = Ref::Vm(vmId);
  ns1__ReconfigVMRequestType request;
  request._USCOREthis = &machine;
  request.spec = &spec;
  RunTaskUnderControl(session, &VimBindingProxy::ReconfigVM_USCORETask, request, FiveRetries(), failed, taskName);
}

void UpgradeVM(VixSupp& session, const std::string& vmId, const std::string& version, const std::string& taskName,
               const CallError& refused) {
  ManagedObjectReference machine = Ref::Vm(vmId);
  std::string text = version;
  ns1__UpgradeVMRequestType request;
  request._USCOREthis = &machine;
  // An empty version leaves the member out, so no particular version is asked for; a text such as
  // vmx-19 is sent as it stands. The local copy is needed because the member is a non-const
  // pointer.
  request.version = version.empty() ? nullptr : &text;
  RunTask(session, &VimBindingProxy::UpgradeVM_USCORETask, request, refused, taskName);
}

void ReloadVM(VixSupp& session, const std::string& vmId, const CallError& refused) {
  SendTo(session, Ref::Vm(vmId), &VimBindingProxy::Reload, refused);
}

void RefreshStorageInfo(VixSupp& session, const std::string& vmId, const CallError& refused) {
  SendTo(session, Ref::Vm(vmId), &VimBindingProxy::RefreshStorageInfo, refused);
}

void SetCustomValue(VixSupp& session, const std::string& vmId, const std::string& key, const std::string& value,
                    const CallError& refused) {
  ManagedObjectReference machine = Ref::Vm(vmId);
  ns1__setCustomValueRequestType request;
  request._USCOREthis = &machine;
  // The field is addressed by its key text, unlike RemoveCustomFieldDef, which takes a number.
  request.key = key;
  request.value = value;
  _ns1__setCustomValueResponse response;
  Send(session, &VimBindingProxy::setCustomValue, request, response, refused);
}

void MoveIntoFolder(VixSupp& session, const std::string& folderId, const std::string& vmId,
                    const std::string& taskName, const CallError& refused) {
  ManagedObjectReference folder = Ref::Folder(folderId);
  ManagedObjectReference machine = Ref::Vm(vmId);
  ns1__MoveIntoFolderRequestType request;
  request._USCOREthis = &folder;
  // The folder receives the request and the machine is an entry in its list. The list stores
  // pointers, so the machine reference has to live until RunTask returns.
  request.list.push_back(&machine);
  RunTask(session, &VimBindingProxy::MoveIntoFolder_USCORETask, request, refused, taskName);
}

// Built like MoveIntoFolder, but this operation answers directly and starts no task, hence no task
// name.
void MoveIntoResourcePool(VixSupp& session, const std::string& poolId, const std::string& vmId,
                          const CallError& refused) {
  ManagedObjectReference pool = Ref::Pool(poolId);
  ManagedObjectReference machine = Ref::Vm(vmId);
  ns1__MoveIntoResourcePoolRequestType request;
  request._USCOREthis = &pool;
  request.list.push_back(&machine);
  _ns1__MoveIntoResourcePoolResponse response;
  Send(session, &VimBindingProxy::MoveIntoResourcePool, request, response, refused);
}

// Deletes the machine together with its files, whereas UnregisterVM only takes it out of the
// inventory. It runs under the retry rule and passes no task name.
void DestroyVM(VixSupp& session, const std::string& vmId, const CallError& failed) {
  ManagedObjectReference machine = Ref::Vm(vmId);
  ns1__DestroyRequestType request;
  request._USCOREthis = &machine;
  RunTaskUnderControl(session, &VimBindingProxy::Destroy_USCORETask, request, FiveRetries(), failed);
}

void UnregisterVM(VixSupp& session, const std::string& vmId, const CallError& refused) {
  SendTo(session, Ref::Vm(vmId), &VimBindingProxy::UnregisterVM, refused);
}

std::string CreateSnapshot(VixSupp& session, const std::string& vmId, const std::string& name,
                           const std::string& description, bool quiesce, const CallError& failed) {
  ManagedObjectReference machine = Ref::Vm(vmId);
  std::string text = description;
  ns1__CreateSnapshotRequestType request;
  request._USCOREthis = &machine;
  request.name = name;
  // The description is always attached, so an empty one is sent as an empty text and not left out
  // as in UpgradeVM.
  request.description = &text;
  // Memory is never part of the snapshot; only the quiescing of the guest is left to the caller.
  request.memory = false;
  request.quiesce = quiesce;
  // The plain retry rule is wrapped in a fault control made for snapshots, which the other calls
  // here do not use. The text returned is the task's outcome as RunTaskUnderControl gives it.
  return RunTaskUnderControl(session, &VimBindingProxy::CreateSnapshot_USCORETask, request,
                             CreateSnapshotFaultControl(FiveRetries()), failed);
}

void RemoveSnapshot(VixSupp& session, const std::string& snapshotId, const CallError& failed) {
  ManagedObjectReference snapshot = Ref::Snapshot(snapshotId);
  ns1__RemoveSnapshotRequestType request;
  request._USCOREthis = &snapshot;
  // Later snapshots stay.
  request.removeChildren = false;
  RunTaskUnderControl(session, &VimBindingProxy::RemoveSnapshot_USCORETask, request, FiveRetries(), failed);
}

// Addressed to the machine, which knows its current snapshot, so no snapshot id is needed.
void RevertToCurrentSnapshot(VixSupp& session, const std::string& vmId, const std::string& taskName,
                             const CallError& refused) {
  RunTaskOn(session, Ref::Vm(vmId), &VimBindingProxy::RevertToCurrentSnapshot_USCORETask, taskName, refused);
}

// Addressed to the snapshot itself, which already belongs to a machine, so no machine id is
// needed.
void RevertToSnapshot(VixSupp& session, const std::string& snapshotId, const std::string& taskName,
                      const CallError& refused) {
  RunTaskOn(session, Ref::Snapshot(snapshotId), &VimBindingProxy::RevertToSnapshot_USCORETask, taskName, refused);
}

}  // namespace VirtualWareRaw::Calls
