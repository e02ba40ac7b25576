#pragma once

// The snapshot operations of one machine, for the machine object's slots
// CreateSnapshot, RemoveSnapshot, RevertCurrentSnapshot, GetAllSnapshotIDs,
// GetCurrentSnapshot, GetSnapshotPathFromCurrent and RevertToSnapshot; its
// GetSnapshot is built from ReadSnapshotDescription, the object's own
// configuration read of the snapshot and CreateVixSnapshot. Every tree read
// is live: nothing about snapshots is kept. Progress lines are traced at
// level 2 with the event code 73. None of them changes what the machine
// object keeps.

#include <ctime>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vsphere/connection/vix_supp.h"
#include "vsphere/vm/power/vm_operation_target.h"
#include "vsphere/conversion/snapshot_tree.h"
#include "vsphere/vm/snapshots/vix_snapshot.h"

namespace VirtualWareRaw {

// The system clock; tests give their own.
using SnapshotClock = std::function<std::time_t()>;

// CreateSnapshot_Task (memory false, description always sent) under the
// snapshot fault control over 5 re-attempts and 1 re-log-in; a failed task
// is put to the same control and may start a new one. An empty name is
// generated from the clock's UTC time. The new snapshot's id. On failure an
// error with the failure's own code, the license text when the host names
// RestrictedVersion, else "Failed to create a snapshot.", cause = the failure.
std::string CreateVMSnapshot(const VMOperationTarget& target, const std::wstring& name,
                             const std::wstring& description, bool quiesce, const SnapshotClock& clock = {});

// RemoveSnapshot_Task with removeChildren false, 5 re-attempts and 1
// re-log-in. 0x530066 "Failed to remove snapshot ({0})." with the host's
// fault text once they are spent.
void RemoveVMSnapshot(const VMOperationTarget& target, const std::string& snapshotId);

// RevertToCurrentSnapshot_Task / RevertToSnapshot_Task, awaited. A refused
// call: 0x530066 "Failed to revert to snapshot ({0})." with the host's fault
// text; a failed task: the wait's error, unchanged.
void RevertVMToCurrentSnapshot(const VMOperationTarget& target);
void RevertVMToSnapshot(const VMOperationTarget& target, const std::string& snapshotId);

// Every snapshot id in pre-order; empty without a tree.
std::list<std::string> ReadSnapshotIds(VixSupp& session, const std::string& machineId);

// "snapshot.currentSnapshot"; none when absent or not a snapshot reference
// (the latter reported through the safe assert).
std::optional<std::string> ReadCurrentSnapshotId(VixSupp& session, const std::string& machineId);

// The tree's description of the snapshot; empty when the tree lacks it.
SnapshotDescription ReadSnapshotDescription(VixSupp& session, const std::string& machineId,
                                            const std::string& snapshotId);

// Makes the snapshot object of an id (the machine object's GetSnapshot).
using SnapshotMaker = std::function<std::unique_ptr<VixSnapshot>(const std::string& id)>;

// The current snapshot's object first, then its parent's, up to the root's;
// empty without a current snapshot or tree. Each object comes from the maker,
// made once the tree has been walked; what the maker raises passes on.
std::vector<std::unique_ptr<VixSnapshot>> CollectSnapshotPathFromCurrent(VixSupp& session,
                                                                         const std::string& machineId,
                                                                         const SnapshotMaker& makeSnapshot);

}  // namespace VirtualWareRaw
