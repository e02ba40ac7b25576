/*
 * Pairs a managed-object type with an id, so that a caller supplies only the id and the chosen
 * helper supplies the type; nothing here contacts the server or checks that the object exists.
 */
#pragma once

// References to server objects, made one way: Ref::Vm(id), Ref::Host(id)...
// each with its managed-object type from the vocabulary.

#include <string>

#include "vsphere/records/managed_object_reference.h"
#include "vsphere/vocabulary/vsphere_names.h"

namespace VirtualWareRaw::Ref {

// Type first, then id: both are strings, so swapped arguments would still compile and give a
// reference the server cannot resolve. An empty id is not refused either.
inline ManagedObjectReference Of(std::string type, std::string id) { return {std::move(type), std::move(id)}; }

inline ManagedObjectReference Vm(std::string id) { return Of(TypeNames::kVirtualMachine, std::move(id)); }
inline ManagedObjectReference Snapshot(std::string id) {
  return Of(TypeNames::kVirtualMachineSnapshot, std::move(id));
}
inline ManagedObjectReference Host(std::string id) { return Of(TypeNames::kHostSystem, std::move(id)); }
inline ManagedObjectReference Folder(std::string id) { return Of(TypeNames::kFolder, std::move(id)); }
inline ManagedObjectReference Pool(std::string id) { return Of(TypeNames::kResourcePool, std::move(id)); }
inline ManagedObjectReference VApp(std::string id) { return Of(TypeNames::kVirtualApp, std::move(id)); }
inline ManagedObjectReference Datastore(std::string id) { return Of(TypeNames::kDatastore, std::move(id)); }
inline ManagedObjectReference Datacenter(std::string id) { return Of(TypeNames::kDatacenter, std::move(id)); }
// The type is the cluster one, not its base ComputeResource, which vSphere uses for a host outside
// a cluster; the id of such a resource does not belong here.
inline ManagedObjectReference Cluster(std::string id) {
  return Of(TypeNames::kClusterComputeResource, std::move(id));
}
inline ManagedObjectReference Filter(std::string id) { return Of(TypeNames::kPropertyFilter, std::move(id)); }
inline ManagedObjectReference DiskLease(std::string id) { return Of(TypeNames::kHostDiskManagerLease, std::move(id)); }
// Singletons whose id is their type.
inline ManagedObjectReference ServiceInstance() { return Of(TypeNames::kServiceInstance, TypeNames::kServiceInstance); }
inline ManagedObjectReference LicenseAssignmentManager() {
  return Of(TypeNames::kLicenseAssignmentManager, TypeNames::kLicenseAssignmentManager);
}

}  // namespace VirtualWareRaw::Ref
