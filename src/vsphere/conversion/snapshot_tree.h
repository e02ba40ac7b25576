#pragma once

// Walks over a machine's snapshot tree ("snapshot.rootSnapshotList"): every
// walk is depth first, a node before its children, children in the host's
// order, and the roots are taken in array order by the callers. Nothing here
// raises an error of its own.

#include <cstdint>
#include <list>
#include <string>
#include <vector>

class ns1__VirtualMachineSnapshotTree;
class xsd__anyType;

namespace VirtualWareRaw {

// What a snapshot object says about its node; empty texts and time 0 for a
// snapshot the tree does not hold.
struct SnapshotDescription {
  std::string id;
  std::string name;
  std::string description;
  std::string backupManifest;
  // Seconds since 1970.
  std::int64_t createTime = 0;
};

// Appends the ids of the node and its descendants.
void CollectSnapshotIds(const ns1__VirtualMachineSnapshotTree& node, std::list<std::string>& ids);

// The first node whose snapshot id is exactly the id; null when none.
const ns1__VirtualMachineSnapshotTree* FindSnapshotNode(const ns1__VirtualMachineSnapshotTree& node,
                                                        const std::string& id);

// Fills the description from the node with the id: true when found. A node
// without a backup manifest leaves the description's as it was; nothing
// changes when the node is not found.
bool FillSnapshotDescription(const ns1__VirtualMachineSnapshotTree& node, const std::string& id,
                             SnapshotDescription& description);

// When the node or a descendant is the snapshot: appends its id, then the
// id of each ancestor up to this node, and answers true.
bool CollectSnapshotPath(const ns1__VirtualMachineSnapshotTree& node, const std::string& id,
                         std::vector<std::string>& path);

// The same walks over every root of a "snapshot.rootSnapshotList" value, in
// array order, up to the first root that holds the snapshot; a value of
// another type, or none, holds no roots.
std::list<std::string> CollectSnapshotIdsOfRoots(const xsd__anyType* roots);
// Empty when no root holds the snapshot.
SnapshotDescription FindSnapshotDescriptionInRoots(const xsd__anyType* roots, const std::string& id);
std::vector<std::string> CollectSnapshotPathInRoots(const xsd__anyType* roots, const std::string& id);

}  // namespace VirtualWareRaw
