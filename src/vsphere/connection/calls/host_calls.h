#pragma once

// The vim25 calls of the host and vCenter client: the server's time and
// licences, the host's config target, switches, NFS datastores and
// services, datastore files and folders, cluster overrides and custom
// fields. Each builds its request, runs under one re-log-in, waits for the
// task it starts with no time limit and raises through the caller's
// CallError when the server refuses it.

#include <ctime>
#include <string>
#include <vector>

#include "vsphere/connection/calls/call_error.h"

class ns1__ManagedObjectReference;
class ns1__ConfigTarget;
class ns1__LicenseAssignmentManagerLicenseAssignment;
class ns1__ClusterConfigSpec;
class xsd__anyType;

namespace VirtualWareRaw {

class VixSupp;

namespace Calls {

// CurrentTime of the service instance: seconds since 1970, UTC.
time_t CurrentTime(VixSupp& session, const CallError& refused);
// QueryAssignedLicenses of the manager for the entity.
std::vector<ns1__LicenseAssignmentManagerLicenseAssignment*> QueryAssignedLicenses(
    VixSupp& session, const ns1__ManagedObjectReference& manager, const std::string& entityId,
    const CallError& refused);
// QueryConfigTarget of the environment browser for the host; null when the server answers none.
ns1__ConfigTarget* QueryConfigTarget(VixSupp& session, const ns1__ManagedObjectReference& browser,
                                     const std::string& hostId, const CallError& refused);

// AddVirtualSwitch, RemoveVirtualSwitch of the network system; without one
// the request goes out all the same and the server refuses it.
void AddVirtualSwitch(VixSupp& session, const ns1__ManagedObjectReference* networkSystem,
                      const std::string& switchName, const CallError& refused);
void RemoveVirtualSwitch(VixSupp& session, const ns1__ManagedObjectReference* networkSystem,
                         const std::string& switchName, const CallError& refused);

// CreateNasDatastore of the datastore system: the remote folder mounted
// under the local name, read-write or read-only. RemoveDatastore.
void CreateNasDatastore(VixSupp& session, const ns1__ManagedObjectReference* datastoreSystem,
                        const std::string& remoteHost, const std::string& remotePath, const std::string& localName,
                        bool readWrite, const CallError& refused);
void RemoveDatastore(VixSupp& session, const ns1__ManagedObjectReference* datastoreSystem,
                     const std::string& datastoreId, const CallError& refused);

// StartService, StopService of the service system, by the service's key.
void StartService(VixSupp& session, const ns1__ManagedObjectReference& serviceSystem, const std::string& key,
                  const CallError& refused);
void StopService(VixSupp& session, const ns1__ManagedObjectReference& serviceSystem, const std::string& key,
                 const CallError& refused);

// MoveDatastoreFile_Task of the file manager, awaited under the task name; an
// empty datacenter id sends none.
void MoveDatastoreFile(VixSupp& session, const std::string& sourceDatacenterId, const std::string& sourceName,
                       const std::string& destinationDatacenterId, const std::string& destinationName, bool force,
                       const std::string& taskName, const CallError& refused);
// MakeDirectory of the file manager.
void MakeDirectory(VixSupp& session, const std::string& datacenterId, const std::string& path, bool createParents,
                   const CallError& refused);
// DeleteDatastoreFile_Task of the file manager, awaited under the task name;
// false when the server started no task.
bool DeleteDatastoreFile(VixSupp& session, const std::string& datacenterId, const std::string& path,
                         const std::string& taskName, const CallError& refused);

// SearchDatastore_Task of the datastore browser for files matching the
// patterns under the datastore path: the task's result, awaited under the
// task name; null when the server started no task.
xsd__anyType* SearchDatastore(VixSupp& session, const ns1__ManagedObjectReference& browser,
                              const std::string& datastorePath, const std::vector<std::string>& patterns,
                              const std::string& taskName, const CallError& refused);

// FindChild of the search index: the child named so, or null.
ns1__ManagedObjectReference* FindChild(VixSupp& session, const std::string& folderId, const std::string& name,
                                       const CallError& refused);
// CreateFolder in the folder: the new folder's id.
std::string CreateFolder(VixSupp& session, const std::string& parentId, const std::string& name,
                         const CallError& refused);

// ReconfigureCluster_Task with the spec (modified, not replaced), awaited under the task name.
void ReconfigureCluster(VixSupp& session, const std::string& clusterId, ns1__ClusterConfigSpec& spec,
                        const std::string& taskName, const CallError& refused);

// AddCustomFieldDef, RemoveCustomFieldDef of the custom fields manager.
void AddCustomFieldDef(VixSupp& session, const std::string& name, const CallError& refused);
void RemoveCustomFieldDef(VixSupp& session, int key, const CallError& refused);

}  // namespace Calls
}  // namespace VirtualWareRaw
