#pragma once

// The two traversals that read virtual machines with their surroundings,
// both from the root folder: the host view reaches machines only through
// their hosts ("vm"), the VM view through the datacenters' VM folders and
// vApps and never follows a host's "vm" list. Both ask for the properties of
// MakeVMPropertySpecs. Each rule set exists once per process.

#include "vsphere/connection/collector/collector_types.h"
#include "vsphere/records/api_version.h"

class ns1__ManagedObjectReference;

namespace VirtualWareRaw {

class HostViewSelectionBuilder {
 public:
  // One object spec on the start object (kept by pointer) over the host view's rules.
  static ObjectSpecsBuilder MakeObjectSpecs(ns1__ManagedObjectReference* start);
};

class VMViewSelectionBuilder {
 public:
  static ObjectSpecsBuilder MakeObjectSpecs(ns1__ManagedObjectReference* start);
};

// The property groups of the views; the API's major number adds paths
// (above 3: instance uuid, fault tolerance, storage, change tracking and
// the "VirtualApp" group; above 4: cores per socket; above 5: the fault
// tolerance type).
PropertySpecsBuilder MakeVMPropertySpecs(const VixApiVersion& version);

}  // namespace VirtualWareRaw
