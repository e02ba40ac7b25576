#pragma once

// Storage DRS placement of a new machine on a datastore cluster: the
// request made from the machine's configuration, and the server's answers
// read into plain values.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/error/error.h"
#include "vsphere/connection/vix_supp.h"
#include "vsphere/conversion/config_specs/vix_vm_config_spec.h"
#include "vsphere/records/managed_object_reference.h"
#include "vsphere/records/storage_placement_records.h"

class ns1__StoragePlacementSpec;
class ns1__StoragePlacementResult;
class ns1__ClusterRecommendation;
class xsd__anyType;

namespace VirtualWareRaw {

// A "create" placement of the configuration's new disks in the storage pod,
// in the pool, on the host, in the folder. It points to the configuration
// and the references, which must outlive it.
class StoragePlacementRequest {
 public:
  virtual ~StoragePlacementRequest() = default;
  virtual ns1__StoragePlacementSpec& Spec() = 0;
};

std::unique_ptr<StoragePlacementRequest> MakeStoragePlacementRequest(VixVMConfigSpec& config,
                                                                     ManagedObjectReference& storagePod,
                                                                     ManagedObjectReference& pool,
                                                                     ManagedObjectReference& host,
                                                                     ManagedObjectReference& folder);

// Storage DRS's refusal: its reason, and the first fault it names for the
// first machine as an error made at the location, when it names one.
struct StorageDrsFault {
  std::string reason;
  std::optional<Common::Error> machineFault;
};

struct StoragePlacementAnswer {
  std::optional<StorageDrsFault> drsFault;
  std::vector<StorageDrsRecommendation> recommendations;
};

// None when the server answered nothing.
std::optional<StoragePlacementAnswer> ReadStoragePlacementAnswer(const Common::ErrorLocation& location,
                                                                 const ns1__StoragePlacementResult* result);
// The recommendations in their order, the missing ones left out.
std::vector<StorageDrsRecommendation> ReadStorageDrsRecommendations(
    const std::vector<ns1__ClusterRecommendation*>& recommendations);
// The machine an applied recommendation made; none when the task's result
// names none.
std::optional<std::string> ReadAppliedRecommendationMachine(const xsd__anyType* result);

}  // namespace VirtualWareRaw
