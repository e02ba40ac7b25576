#pragma once

// The reads behind a host's datastore backing: its storage system's volumes
// with the SAN paths of each VMFS extent, and the hosts that mount a
// datastore. Each is one retrieval.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vsphere/records/storage_records.h"

namespace VirtualWareRaw {

class VixSupp;

// The first object of the retrieval of the host's storage system, when the
// reply holds one: its volumes, or none when it has no volume information.
// Without device information a VMFS volume has no paths.
void RetrieveHostStorageVolumes(const std::shared_ptr<VixSupp>& supp, const std::string& hostId,
                                const std::function<void(const std::optional<HostStorageVolumes>& volumes)>& handler);

// The datastore's "host" list, when the reply holds the datastore; none
// when the list is missing or of another type.
void RetrieveDatastoreMounts(
    const std::shared_ptr<VixSupp>& supp, const std::string& datastoreId,
    const std::function<void(const std::optional<std::vector<DatastoreMount>>& mounts)>& handler);

}  // namespace VirtualWareRaw
