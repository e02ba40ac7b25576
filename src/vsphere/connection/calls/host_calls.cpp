/*
 * Sends the requests that concern hosts, datastores, folders, clusters and custom fields. A call
 * builds the managed object references and the request on its stack, then takes one of two routes:
 * Send for operations whose answer is the result, or RunTask, or Send followed by a wait, for
 * operations that start a task on the server. Requests hold plain pointers to those locals, so the
 * locals must live until the send or the wait is over. The file manager, search index and custom
 * fields manager come from the session's service content, while other target objects are given by
 * the caller.
 */
#include "vsphere/connection/calls/host_calls.h"

#include "vsphere/connection/calls/call_runs.h"
#include "vsphere/connection/calls/references.h"

namespace VirtualWareRaw::Calls {

using namespace CallRuns;

namespace {

// A switch operation of the network system.
template <class Request, class Response>
void SendToNetworkSystem(VixSupp& session, const ns1__ManagedObjectReference* networkSystem,
                         int (VimBindingProxy::*operation)(Request*, Response&), const std::string& switchName,
                         const CallError& refused) {
  // The reference is copied to get a non-const object for the request. Without a network system
  // the copy stays unused and the target pointer is null, so the request is still sent and the
  // outcome reaches the caller through the same path as any other refusal.
  ns1__ManagedObjectReference system;
  if (networkSystem != nullptr) system = *networkSystem;
  Request request;
  request._USCOREthis = networkSystem != nullptr ? &system : nullptr;
  request.vswitchName = switchName;
  Response response;
  Send(session, operation, request, response, refused);
}

// The counterpart of SendToNetworkSystem for services: the target is a reference and so cannot be
// missing, and the service is picked by its key. Request and Response are deduced from the
// operation, which keeps the request type and the call in step.
template <class Request, class Response>
void SendToServiceSystem(VixSupp& session, const ns1__ManagedObjectReference& serviceSystem,
                         int (VimBindingProxy::*operation)(Request*, Response&), const std::string& key,
                         const CallError& refused) {
  ns1__ManagedObjectReference system = serviceSystem;
  Request request;
  request._USCOREthis = &system;
  request.id = key;
  Response response;
  Send(session, operation, request, response, refused);
}

}  // namespace

time_t CurrentTime(VixSupp& session, const CallError& refused) {
  // The service instance is the root object of the API, so its reference is built without an id
  // from the caller.
  ManagedObjectReference instance = Ref::ServiceInstance();
  ns1__CurrentTimeRequestType request;
  request._USCOREthis = &instance;
  _ns1__CurrentTimeResponse response;
  Send(session, &VimBindingProxy::CurrentTime, request, response, refused);
  return response.returnval;
}

std::vector<ns1__LicenseAssignmentManagerLicenseAssignment*> QueryAssignedLicenses(
    VixSupp& session, const ns1__ManagedObjectReference& manager, const std::string& entityId,
    const CallError& refused) {
  ns1__ManagedObjectReference target = manager;
  // The entity id is an optional member, hence a pointer to a local copy. It is always set here,
  // so an empty id is sent as an empty text and not left out.
  std::string entity = entityId;
  ns1__QueryAssignedLicensesRequestType request;
  request._USCOREthis = &target;
  request.entityId = &entity;
  _ns1__QueryAssignedLicensesResponse response;
  Send(session, &VimBindingProxy::QueryAssignedLicenses, request, response, refused);
  // The vector is returned by value, but its elements are the response's own pointers: the licence
  // objects are not copied.
  return response.returnval;
}

ns1__ConfigTarget* QueryConfigTarget(VixSupp& session, const ns1__ManagedObjectReference& browser,
                                     const std::string& hostId, const CallError& refused) {
  ns1__ManagedObjectReference target = browser;
  // The browser is the object the request is sent to; the host only narrows the question and is
  // always sent.
  ManagedObjectReference host = Ref::Host(hostId);
  ns1__QueryConfigTargetRequestType request;
  request._USCOREthis = &target;
  request.host = &host;
  _ns1__QueryConfigTargetResponse response;
  Send(session, &VimBindingProxy::QueryConfigTarget, request, response, refused);
  return response.returnval;
}

// Differs from RemoveVirtualSwitch only in the operation passed on. The name is the sole setting
// sent; no further switch options are filled in.
void AddVirtualSwitch(VixSupp& session, const ns1__ManagedObjectReference* networkSystem,
                      const std::string& switchName, const CallError& refused) {
  SendToNetworkSystem(session, networkSystem, &VimBindingProxy::AddVirtualSwitch, switchName, refused);
}

void RemoveVirtualSwitch(VixSupp& session, const ns1__ManagedObjectReference* networkSystem,
                         const std::string& switchName, const CallError& refused) {
  SendToNetworkSystem(session, networkSystem, &VimBindingProxy::RemoveVirtualSwitch, switchName, refused);
}

void CreateNasDatastore(VixSupp& session, const ns1__ManagedObjectReference* datastoreSystem,
                        const std::string& remoteHost, const std::string& remotePath, const std::string& localName,
                        bool readWrite, const CallError& refused) {
  ns1__HostNasVolumeSpec spec;
  spec.remoteHost = remoteHost;
  spec.remotePath = remotePath;
  // The local name goes into the path member of the spec; this is the name the datastore gets on
  // the host.
  spec.localPath = localName;
  // The mode travels as text: true gives readWrite, false gives readOnly.
  spec.accessMode = readWrite ? "readWrite" : "readOnly";
  ns1__CreateNasDatastoreRequestType request;
  // The generated member is a non-const pointer, so the const is cast away instead of copying the
  // reference. A null pointer passes through unchanged, as with the network system.
  request._USCOREthis = const_cast<ns1__ManagedObjectReference*>(datastoreSystem);
  request.spec = &spec;
  _ns1__CreateNasDatastoreResponse response;
  Send(session, &VimBindingProxy::CreateNasDatastore, request, response, refused);
}

void RemoveDatastore(VixSupp& session, const ns1__ManagedObjectReference* datastoreSystem,
                     const std::string& datastoreId, const CallError& refused) {
  // Two objects take part: the datastore system receives the request and the datastore is its
  // argument. The id must be that of the datastore, not its display name.
  ManagedObjectReference datastore = Ref::Datastore(datastoreId);
  ns1__RemoveDatastoreRequestType request;
  request._USCOREthis = const_cast<ns1__ManagedObjectReference*>(datastoreSystem);
  request.datastore = &datastore;
  _ns1__RemoveDatastoreResponse response;
  Send(session, &VimBindingProxy::RemoveDatastore, request, response, refused);
}

void StartService(VixSupp& session, const ns1__ManagedObjectReference& serviceSystem, const std::string& key,
                  const CallError& refused) {
  SendToServiceSystem(session, serviceSystem, &VimBindingProxy::StartService, key, refused);
}

void StopService(VixSupp& session, const ns1__ManagedObjectReference& serviceSystem, const std::string& key,
                 const CallError& refused) {
  SendToServiceSystem(session, serviceSystem, &VimBindingProxy::StopService, key, refused);
}

void MoveDatastoreFile(VixSupp& session, const std::string& sourceDatacenterId, const std::string& sourceName,
                       const std::string& destinationDatacenterId, const std::string& destinationName, bool force,
                       const std::string& taskName, const CallError& refused) {
  ManagedObjectReference sourceDatacenter = Ref::Datacenter(sourceDatacenterId);
  ManagedObjectReference destinationDatacenter = Ref::Datacenter(destinationDatacenterId);
  ns1__MoveDatastoreFileRequestType request;
  request._USCOREthis = session.GetServiceContent().fileManager;
  request.sourceName = sourceName;
  request.destinationName = destinationName;
  // The flag is an optional member and is set by address, so false is sent explicitly and not left
  // out. The parameter is a by-value copy that lives until RunTask returns.
  request.force = &force;
  // Both references are built in any case but attached only for a non-empty id. With datacenter-2
  // as source and an empty destination id, the request names the source datacenter alone.
  if (!sourceDatacenterId.empty()) request.sourceDatacenter = &sourceDatacenter;
  if (!destinationDatacenterId.empty()) request.destinationDatacenter = &destinationDatacenter;
  RunTask(session, &VimBindingProxy::MoveDatastoreFile_USCORETask, request, refused, taskName);
}

void MakeDirectory(VixSupp& session, const std::string& datacenterId, const std::string& path, bool createParents,
                   const CallError& refused) {
  ManagedObjectReference datacenter = Ref::Datacenter(datacenterId);
  ns1__MakeDirectoryRequestType request;
  request._USCOREthis = session.GetServiceContent().fileManager;
  request.name = path;
  // The datacenter is attached without a check here, whereas MoveDatastoreFile leaves it out for
  // an empty id.
  request.datacenter = &datacenter;
  request.createParentDirectories = &createParents;
  _ns1__MakeDirectoryResponse response;
  Send(session, &VimBindingProxy::MakeDirectory, request, response, refused);
}

bool DeleteDatastoreFile(VixSupp& session, const std::string& datacenterId, const std::string& path,
                         const std::string& taskName, const CallError& refused) {
  ManagedObjectReference datacenter = Ref::Datacenter(datacenterId);
  ns1__DeleteDatastoreFileRequestType request;
  request._USCOREthis = session.GetServiceContent().fileManager;
  request.name = path;
  request.datacenter = &datacenter;
  _ns1__DeleteDatastoreFile_USCORETaskResponse response;
  // Send and wait are separate steps here, not one RunTask, so that an answer without a task can
  // be told apart and reported as false.
  Send(session, &VimBindingProxy::DeleteDatastoreFile_USCORETask, request, response, refused);
  const std::string task = StartedTask(response);
  if (task.empty()) return false;
  // The CallError covers only the request above; the wait is given just the task name and id. True
  // is returned once the wait has come back without an exception.
  AwaitTask(session, taskName, task);
  return true;
}

xsd__anyType* SearchDatastore(VixSupp& session, const ns1__ManagedObjectReference& browser,
                              const std::string& datastorePath, const std::vector<std::string>& patterns,
                              const std::string& taskName, const CallError& refused) {
  ns1__ManagedObjectReference target = browser;
  // Only the name patterns are set in the spec. Any further details of the files would have to be
  // asked for here as well.
  ns1__HostDatastoreBrowserSearchSpec spec;
  spec.matchPattern = patterns;
  ns1__SearchDatastoreRequestType request;
  request._USCOREthis = &target;
  request.datastorePath = datastorePath;
  request.searchSpec = &spec;
  _ns1__SearchDatastore_USCORETaskResponse response;
  Send(session, &VimBindingProxy::SearchDatastore_USCORETask, request, response, refused);
  // The check must come before the id is read from the returned reference, which would otherwise
  // dereference null.
  if (response.returnval == nullptr) return nullptr;
  // The item is the text of the task reference, that is the task's id. The result has the general
  // base type, so the caller has to cast it to the concrete search result.
  return AwaitTaskResult(session, taskName, response.returnval->__item);
}

ns1__ManagedObjectReference* FindChild(VixSupp& session, const std::string& folderId, const std::string& name,
                                       const CallError& refused) {
  ManagedObjectReference folder = Ref::Folder(folderId);
  ns1__FindChildRequestType request;
  // The request goes to the search index, and the folder to look in is an argument. Only this one
  // folder is named, by its id.
  request._USCOREthis = session.GetServiceContent().searchIndex;
  request.entity = &folder;
  request.name = name;
  _ns1__FindChildResponse response;
  Send(session, &VimBindingProxy::FindChild, request, response, refused);
  return response.returnval;
}

std::string CreateFolder(VixSupp& session, const std::string& parentId, const std::string& name,
                         const CallError& refused) {
  ManagedObjectReference parent = Ref::Folder(parentId);
  ns1__CreateFolderRequestType request;
  request._USCOREthis = &parent;
  request.name = name;
  _ns1__CreateFolderResponse response;
  Send(session, &VimBindingProxy::CreateFolder, request, response, refused);
  // No task is involved: the helper is used to read the id out of the reference in the answer,
  // which here is the new folder.
  return StartedTask(response);
}

void ReconfigureCluster(VixSupp& session, const std::string& clusterId, ns1__ClusterConfigSpec& spec,
                        const std::string& taskName, const CallError& refused) {
  ManagedObjectReference cluster = Ref::Cluster(clusterId);
  ns1__ReconfigureClusterRequestType request;
  request._USCOREthis = &cluster;
  request.spec = &spec;
  // True merges the spec into the cluster's present configuration. With false, settings that the
  // spec leaves out would fall back to their defaults.
  request.modify = true;
  RunTask(session, &VimBindingProxy::ReconfigureCluster_USCORETask, request, refused, taskName);
}

// The key from the server's answer is not returned, so a caller that wants to remove the field
// later has to find its key by other means.
void AddCustomFieldDef(VixSupp& session, const std::string& name, const CallError& refused) {
  ns1__AddCustomFieldDefRequestType request;
  request._USCOREthis = session.GetServiceContent().customFieldsManager;
  request.name = name;
  _ns1__AddCustomFieldDefResponse response;
  Send(session, &VimBindingProxy::AddCustomFieldDef, request, response, refused);
}

// Takes the numeric key and not the name used by AddCustomFieldDef.
void RemoveCustomFieldDef(VixSupp& session, int key, const CallError& refused) {
  ns1__RemoveCustomFieldDefRequestType request;
  request._USCOREthis = session.GetServiceContent().customFieldsManager;
  request.key = key;
  _ns1__RemoveCustomFieldDefResponse response;
  Send(session, &VimBindingProxy::RemoveCustomFieldDef, request, response, refused);
}

}  // namespace VirtualWareRaw::Calls
