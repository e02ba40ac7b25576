#pragma once

// The reads of a host's datastores: the collection of the datastores and
// datastore clusters it uses, a datastore's host list and the results of a
// datastore search, as plain records.

#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vsphere/conversion/reply_values.h"
#include "vsphere/records/api_version.h"
#include "vsphere/records/storage_records.h"

namespace VirtualWareRaw {

class VixSupp;

// A datastore of the collection with its "host" list.
using DatastoreHandler = std::function<void(const std::string& id, const DatastoreValues& values,
                                            const std::vector<DatastoreMount>& mounts)>;
using StorageClusterHandler = std::function<void(StorageClusterValues values)>;

// One retrieval from the host along "datastore" and, from API 4 on, each
// datastore's "parent". The handlers get the objects in the reply's order
// as each is read: datastores that have both a summary and an info, and,
// from API 5 on, datastore clusters. What the handlers throw ends the
// retrieval.
void RetrieveHostStorages(const std::shared_ptr<VixSupp>& supp, const VixApiVersion& version,
                          const std::string& hostId, const DatastoreHandler& onDatastore,
                          const StorageClusterHandler& onCluster);

// A datastore's "host" value: the entries that name a host, in order.
std::optional<std::vector<DatastoreMount>> DatastoreMountsValue(ReplyValue value);

// The paths of a datastore search's result, in the server's order.
std::optional<std::list<std::string>> SearchResultPaths(ReplyValue result);

}  // namespace VirtualWareRaw
