#pragma once

// Placement of a new machine on a datastore cluster: of the datastores that
// storage DRS recommends, the best one is applied, which creates the
// machine there.

#include <string>
#include <vector>

#include "vsphere/records/storage_placement_records.h"

namespace VirtualWareRaw {

class VixSupp;

// Applies the recommendation of the highest rating (of equal ratings, the
// first in the server's order) and waits for the machine; its id. Every
// failure is 0x530013 naming the machine: no recommendation, a refused
// application (the call's error as cause), or a task without a machine.
std::string ApplyBestStorageDrsRecommendation(VixSupp& session,
                                              const std::vector<StorageDrsRecommendation>& recommendations,
                                              const std::wstring& machineName);

}  // namespace VirtualWareRaw
