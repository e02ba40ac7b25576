#pragma once

// The vim25 calls that make things on the server: machines (directly, in a
// pool, placed by storage DRS, or imported with an upload lease), vApps and
// resource pools, copies of disks; and the calls on what they made (a
// vApp's configuration and power, an import lease's progress). Each builds
// its request, runs under one re-log-in, waits for the task it starts with
// no time limit and raises through the caller's CallError when the server
// refuses it.

#include <string>
#include <vector>

#include "vsphere/connection/calls/call_error.h"

class ns1__ManagedObjectReference;
class ns1__VirtualMachineConfigSpec;
class ns1__VirtualMachineConfigOption;
class ns1__StoragePlacementSpec;
class ns1__StoragePlacementResult;
class ns1__OvfCreateImportSpecResult;
class ns1__VirtualMachineImportSpec;
class ns1__ResourceConfigSpec;
class ns1__VAppConfigSpec;
class ns1__VirtualDiskSpec;
class xsd__anyType;

namespace VirtualWareRaw {

class VixSupp;

namespace Calls {

// CreateVM_Task in the folder and pool (on the host when it is given),
// awaited under the task name: the new machine's id.
std::string CreateVM(VixSupp& session, const ns1__ManagedObjectReference& folder,
                     const ns1__ManagedObjectReference& pool, const ns1__ManagedObjectReference* host,
                     ns1__VirtualMachineConfigSpec& spec, const std::string& taskName, const CallError& refused);
// CreateChildVM_Task of the pool (a vApp), awaited under the task name: the new machine's id.
std::string CreateChildVM(VixSupp& session, const ns1__ManagedObjectReference& pool,
                          const ns1__ManagedObjectReference* host, ns1__VirtualMachineConfigSpec& spec,
                          const std::string& taskName, const CallError& refused);
// RegisterChildVM_Task of the pool, awaited under the task name.
void RegisterChildVM(VixSupp& session, const std::string& poolId, const std::string& vmxPath,
                     const std::string& name, const std::string& taskName, const CallError& refused);
// QueryConfigOption of the environment browser for the host.
ns1__VirtualMachineConfigOption* QueryConfigOption(VixSupp& session, const ns1__ManagedObjectReference& browser,
                                                   const std::string& hostId, const CallError& refused);

// RecommendDatastores of the storage resource manager.
ns1__StoragePlacementResult* RecommendDatastores(VixSupp& session, ns1__StoragePlacementSpec& placement,
                                                 const CallError& refused);
// ApplyStorageDrsRecommendation_Task of the recommendation, awaited under the task name: its result.
xsd__anyType* ApplyStorageDrsRecommendation(VixSupp& session, const std::string& key, const std::string& taskName,
                                            const CallError& refused);

// ImportVApp into the pool (the folder and host only when given): the upload lease, or null.
ns1__ManagedObjectReference* ImportVApp(VixSupp& session, const std::string& poolId, const std::string& folderId,
                                        const std::string& hostId, ns1__VirtualMachineImportSpec& spec,
                                        const CallError& refused);
// CreateImportSpec of the OVF manager, with every option left to the descriptor.
ns1__OvfCreateImportSpecResult* CreateImportSpec(VixSupp& session, const std::string& ovfDescriptor,
                                                 const std::string& poolId, const std::string& datastoreId,
                                                 const CallError& refused);
// HttpNfcLeaseProgress, HttpNfcLeaseComplete, HttpNfcLeaseAbort of the lease.
void HttpNfcLeaseProgress(VixSupp& session, const ns1__ManagedObjectReference& lease, int percent,
                          const CallError& refused);
void HttpNfcLeaseComplete(VixSupp& session, const ns1__ManagedObjectReference& lease, const CallError& refused);
void HttpNfcLeaseAbort(VixSupp& session, const ns1__ManagedObjectReference& lease, const CallError& refused);

// CreateVApp, CreateResourcePool in the parent pool: the new object's id.
std::string CreateVApp(VixSupp& session, const std::string& parentPoolId, const std::string& folderId,
                       const std::string& name, ns1__ResourceConfigSpec& resources, ns1__VAppConfigSpec& config,
                       const CallError& refused);
std::string CreateResourcePool(VixSupp& session, const std::string& parentPoolId, const std::string& name,
                               ns1__ResourceConfigSpec& resources, const CallError& refused);
void UpdateVAppConfig(VixSupp& session, const std::string& vAppId, ns1__VAppConfigSpec& config,
                      const CallError& refused);
// PowerOnVApp_Task, PowerOffVApp_Task (not forced), awaited under the task name.
void PowerOnVApp(VixSupp& session, const std::string& vAppId, const std::string& taskName, const CallError& refused);
void PowerOffVApp(VixSupp& session, const std::string& vAppId, const std::string& taskName,
                  const CallError& refused);

// CopyVirtualDisk_Task of the virtual disk manager to a disk of the spec:
// the started task's id, not awaited.
std::string StartCopyVirtualDisk(VixSupp& session, const std::string& datacenterId, const std::string& sourceName,
                                 const std::string& destinationName, ns1__VirtualDiskSpec& destinationSpec,
                                 const CallError& refused);

}  // namespace Calls
}  // namespace VirtualWareRaw
