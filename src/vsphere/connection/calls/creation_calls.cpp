/*
 * Builds the requests that create machines, vApps, pools and disk copies, and sends them in one of
 * three ways. Operations that answer at once go through Send and return the reply's content; task
 * operations go through RunTask or RunTaskForResult and block until the task ends; the disk copy
 * is started and left to the caller to await. An import runs from CreateImportSpec to ImportVApp,
 * then through the lease calls. Requests borrow pointers to locals and caller objects, which must
 * outlive the call. A refused send raises the caller's CallError, while a failed wait raises its
 * own error.
 */
#include "vsphere/connection/calls/creation_calls.h"

#include "vsphere/connection/calls/call_runs.h"
#include "vsphere/connection/calls/references.h"

namespace VirtualWareRaw::Calls {

using namespace CallRuns;

namespace {

// Aims a lease request at the lease and sends it, dropping the reply. The caller fills the
// operation's other fields first, as HttpNfcLeaseProgress does with the percentage. The target is
// a local copy because the request needs a mutable pointer, so on return the request's target
// pointer no longer refers to a live object and the request must not be sent again as it stands.
template <class Request, class Response>
void SendToLease(VixSupp& session, const ns1__ManagedObjectReference& lease,
                 int (VimBindingProxy::*operation)(Request*, Response&), Request& request, const CallError& refused) {
  ns1__ManagedObjectReference target = lease;
  request._USCOREthis = &target;
  Response response;
  Send(session, operation, request, response, refused);
}

}  // namespace

std::string CreateVM(VixSupp& session, const ns1__ManagedObjectReference& folder,
                     const ns1__ManagedObjectReference& pool, const ns1__ManagedObjectReference* host,
                     ns1__VirtualMachineConfigSpec& spec, const std::string& taskName, const CallError& refused) {
  ns1__CreateVMRequestType request;
  // The generated fields are pointers to non-const, so the cast only fits the type; the caller's
  // reference is lent for the call and not copied.
  request._USCOREthis = const_cast<ns1__ManagedObjectReference*>(&folder);
  request.config = &spec;
  request.pool = const_cast<ns1__ManagedObjectReference*>(&pool);
  // A null host stays null, which leaves the element out of the request and the placement to the
  // server.
  request.host = const_cast<ns1__ManagedObjectReference*>(host);
  // The response type is deduced from the operation pointer. A refusal to start the task raises
  // through refused; a task that starts and then fails raises the wait's own error instead.
  return RunTask(session, &VimBindingProxy::CreateVM_USCORETask, request, refused, taskName);
}

std::string CreateChildVM(VixSupp& session, const ns1__ManagedObjectReference& pool,
                          const ns1__ManagedObjectReference* host, ns1__VirtualMachineConfigSpec& spec,
                          const std::string& taskName, const CallError& refused) {
  ns1__CreateChildVMRequestType request;
  // Here the pool is the object the operation is called on, where CreateVM calls the folder and
  // passes the pool as a field. No folder is sent at all.
  request._USCOREthis = const_cast<ns1__ManagedObjectReference*>(&pool);
  request.config = &spec;
  request.host = const_cast<ns1__ManagedObjectReference*>(host);
  return RunTask(session, &VimBindingProxy::CreateChildVM_USCORETask, request, refused, taskName);
}

void RegisterChildVM(VixSupp& session, const std::string& poolId, const std::string& vmxPath,
                     const std::string& name, const std::string& taskName, const CallError& refused) {
  ManagedObjectReference pool = Ref::Pool(poolId);
  // The name is an optional field held by pointer to a mutable string, so it needs a local copy,
  // while the path is a plain string member assigned directly.
  std::string machineName = name;
  ns1__RegisterChildVMRequestType request;
  request._USCOREthis = &pool;
  request.path = vmxPath;
  request.name = &machineName;
  // The id RunTask answers is dropped; the call still blocks until the registration ends, and a
  // failure still throws.
  RunTask(session, &VimBindingProxy::RegisterChildVM_USCORETask, request, refused, taskName);
}

ns1__VirtualMachineConfigOption* QueryConfigOption(VixSupp& session, const ns1__ManagedObjectReference& browser,
                                                   const std::string& hostId, const CallError& refused) {
  ns1__ManagedObjectReference target = browser;
  ManagedObjectReference host = Ref::Host(hostId);
  ns1__QueryConfigOptionRequestType request;
  request._USCOREthis = &target;
  // The host reference is set whatever the id, without the empty check ImportVApp makes, so the
  // caller must pass the id of a real host.
  request.host = &host;
  _ns1__QueryConfigOptionResponse response;
  Send(session, &VimBindingProxy::QueryConfigOption, request, response, refused);
  return response.returnval;
}

// Asks only for advice and changes nothing on the server. The key of a recommendation in the
// result is what ApplyStorageDrsRecommendation takes.
ns1__StoragePlacementResult* RecommendDatastores(VixSupp& session, ns1__StoragePlacementSpec& placement,
                                                 const CallError& refused) {
  ns1__RecommendDatastoresRequestType request;
  request._USCOREthis = session.GetServiceContent().storageResourceManager;
  request.storageSpec = &placement;
  _ns1__RecommendDatastoresResponse response;
  Send(session, &VimBindingProxy::RecommendDatastores, request, response, refused);
  return response.returnval;
}

xsd__anyType* ApplyStorageDrsRecommendation(VixSupp& session, const std::string& key, const std::string& taskName,
                                            const CallError& refused) {
  ns1__ApplyStorageDrsRecommendationRequestType request;
  request._USCOREthis = session.GetServiceContent().storageResourceManager;
  // The operation accepts a list of keys; exactly one is put in, so one recommendation is applied
  // per call.
  request.key.push_back(key);
  // The result is returned as the base type xsd__anyType because it need not be an object
  // reference, the one case in which RunTask has an id to give. The caller has to check its actual
  // type before using it.
  return RunTaskForResult(session, &VimBindingProxy::ApplyStorageDrsRecommendation_USCORETask, request, refused,
                          taskName);
}

ns1__ManagedObjectReference* ImportVApp(VixSupp& session, const std::string& poolId, const std::string& folderId,
                                        const std::string& hostId, ns1__VirtualMachineImportSpec& spec,
                                        const CallError& refused) {
  ManagedObjectReference pool = Ref::Pool(poolId);
  ManagedObjectReference folder = Ref::Folder(folderId);
  ManagedObjectReference host = Ref::Host(hostId);
  ns1__ImportVAppRequestType request;
  request._USCOREthis = &pool;
  request.spec = &spec;
  // An empty reference would be refused: a pool inside a vApp takes no
  // folder, and an unknown host is left to the server.
  if (!folderId.empty()) request.folder = &folder;
  // With pool "resgroup-8", folder "" and host "host-10", the request carries the spec, the pool
  // and the host, and the folder pointer stays unset.
  if (!hostId.empty()) request.host = &host;
  _ns1__ImportVAppResponse response;
  Send(session, &VimBindingProxy::ImportVApp, request, response, refused);
  // The operation answers a lease and not a task, so nothing is awaited here. The caller has to
  // follow the lease until it is ready, upload, and then end it with HttpNfcLeaseComplete or
  // HttpNfcLeaseAbort.
  return response.returnval;
}

ns1__OvfCreateImportSpecResult* CreateImportSpec(VixSupp& session, const std::string& ovfDescriptor,
                                                 const std::string& poolId, const std::string& datastoreId,
                                                 const CallError& refused) {
  ManagedObjectReference pool = Ref::Pool(poolId);
  ManagedObjectReference datastore = Ref::Datastore(datastoreId);
  // No locale, deployment option or entity name: the descriptor's own.
  ns1__OvfCreateImportSpecParams params;
  ns1__CreateImportSpecRequestType request;
  request._USCOREthis = session.GetServiceContent().ovfManager;
  request.ovfDescriptor = ovfDescriptor;
  request.resourcePool = &pool;
  request.datastore = &datastore;
  // The operation requires this parameter object, so it is sent even though nothing in it has been
  // chosen.
  request.cisp = &params;
  _ns1__CreateImportSpecResponse response;
  Send(session, &VimBindingProxy::CreateImportSpec, request, response, refused);
  // A reply without a refusal does not yet mean a usable spec: the result has its own lists of
  // errors and warnings for problems in the descriptor, which the caller must look at.
  return response.returnval;
}

// The percentage goes out as given, with no clamping to 0 to 100. Besides showing progress, these
// calls keep the lease from timing out during a long upload, so they are worth repeating even when
// the figure has not moved.
void HttpNfcLeaseProgress(VixSupp& session, const ns1__ManagedObjectReference& lease, int percent,
                          const CallError& refused) {
  ns1__HttpNfcLeaseProgressRequestType request;
  request.percent = percent;
  SendToLease<ns1__HttpNfcLeaseProgressRequestType, _ns1__HttpNfcLeaseProgressResponse>(
      session, lease, &VimBindingProxy::HttpNfcLeaseProgress, request, refused);
}

// Ends the lease as a success, so it belongs after the last byte has been uploaded; no progress
// can be reported on the lease afterwards.
void HttpNfcLeaseComplete(VixSupp& session, const ns1__ManagedObjectReference& lease, const CallError& refused) {
  ns1__HttpNfcLeaseCompleteRequestType request;
  SendToLease<ns1__HttpNfcLeaseCompleteRequestType, _ns1__HttpNfcLeaseCompleteResponse>(
      session, lease, &VimBindingProxy::HttpNfcLeaseComplete, request, refused);
}

// Ends the lease as a failure. The request carries no fault, so the server is not told a reason.
void HttpNfcLeaseAbort(VixSupp& session, const ns1__ManagedObjectReference& lease, const CallError& refused) {
  ns1__HttpNfcLeaseAbortRequestType request;
  SendToLease<ns1__HttpNfcLeaseAbortRequestType, _ns1__HttpNfcLeaseAbortResponse>(
      session, lease, &VimBindingProxy::HttpNfcLeaseAbort, request, refused);
}

std::string CreateVApp(VixSupp& session, const std::string& parentPoolId, const std::string& folderId,
                       const std::string& name, ns1__ResourceConfigSpec& resources, ns1__VAppConfigSpec& config,
                       const CallError& refused) {
  ManagedObjectReference parent = Ref::Pool(parentPoolId);
  ManagedObjectReference folder = Ref::Folder(folderId);
  ns1__CreateVAppRequestType request;
  request._USCOREthis = &parent;
  request.name = name;
  request.resSpec = &resources;
  request.configSpec = &config;
  // The same rule as in ImportVApp: a vApp nested in another takes no folder, so an empty id
  // leaves the field unset instead of sending an empty reference.
  if (!folderId.empty()) request.vmFolder = &folder;
  _ns1__CreateVAppResponse response;
  Send(session, &VimBindingProxy::CreateVApp, request, response, refused);
  // The reply is the new vApp itself and not a task; StartedTask serves only to read its id, and
  // gives an empty string when the reply names nothing.
  return StartedTask(response);
}

std::string CreateResourcePool(VixSupp& session, const std::string& parentPoolId, const std::string& name,
                               ns1__ResourceConfigSpec& resources, const CallError& refused) {
  ManagedObjectReference parent = Ref::Pool(parentPoolId);
  ns1__CreateResourcePoolRequestType request;
  request._USCOREthis = &parent;
  request.name = name;
  request.spec = &resources;
  _ns1__CreateResourcePoolResponse response;
  Send(session, &VimBindingProxy::CreateResourcePool, request, response, refused);
  // As in CreateVApp, the id read here is that of the created object, ready for use at once.
  return StartedTask(response);
}

// The operation starts no task, so the new configuration has been accepted by the time this
// returns.
void UpdateVAppConfig(VixSupp& session, const std::string& vAppId, ns1__VAppConfigSpec& config,
                      const CallError& refused) {
  ManagedObjectReference app = Ref::VApp(vAppId);
  ns1__UpdateVAppConfigRequestType request;
  request._USCOREthis = &app;
  request.spec = &config;
  _ns1__UpdateVAppConfigResponse response;
  Send(session, &VimBindingProxy::UpdateVAppConfig, request, response, refused);
}

void PowerOnVApp(VixSupp& session, const std::string& vAppId, const std::string& taskName, const CallError& refused) {
  ManagedObjectReference app = Ref::VApp(vAppId);
  ns1__PowerOnVAppRequestType request;
  request._USCOREthis = &app;
  // Blocks until the whole vApp has been started, with no time limit; the task's result id has no
  // use here and is dropped.
  RunTask(session, &VimBindingProxy::PowerOnVApp_USCORETask, request, refused, taskName);
}

void PowerOffVApp(VixSupp& session, const std::string& vAppId, const std::string& taskName,
                  const CallError& refused) {
  ManagedObjectReference app = Ref::VApp(vAppId);
  ns1__PowerOffVAppRequestType request;
  request._USCOREthis = &app;
  // Without force the server follows the vApp's own stop order and stop actions, so this can take
  // much longer than cutting the machines off.
  request.force = false;
  RunTask(session, &VimBindingProxy::PowerOffVApp_USCORETask, request, refused, taskName);
}

std::string StartCopyVirtualDisk(VixSupp& session, const std::string& datacenterId, const std::string& sourceName,
                                 const std::string& destinationName, ns1__VirtualDiskSpec& destinationSpec,
                                 const CallError& refused) {
  ManagedObjectReference datacenter = Ref::Datacenter(datacenterId);
  ns1__CopyVirtualDiskRequestType request;
  request._USCOREthis = session.GetServiceContent().virtualDiskManager;
  request.sourceName = sourceName;
  // Only the source datacenter is set. With no destination datacenter in the request, the server
  // looks for the destination path in the same one.
  request.sourceDatacenter = &datacenter;
  request.destName = destinationName;
  request.destSpec = &destinationSpec;
  _ns1__CopyVirtualDisk_USCORETaskResponse response;
  Send(session, &VimBindingProxy::CopyVirtualDisk_USCORETask, request, response, refused);
  // At this point the copy has merely begun. A failure during copying never reaches refused; it
  // shows only when the caller waits for this task id, and an empty id means there is no task to
  // wait for.
  return StartedTask(response);
}

}  // namespace VirtualWareRaw::Calls
