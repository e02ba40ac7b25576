#pragma once

// A frozen copy of one snapshot of a machine, for the machine object's
// GetSnapshot and GetSnapshotPathFromCurrent: what the snapshot tree said
// about it, the machine's description as the snapshot recorded it, and its
// disks. Taken once, never refreshed; it may outlive the snapshot on the
// host. Not copyable; every answer is a copy or points into the object.

#include <cstdint>
#include <memory>
#include <string>

#include "vsphere/connection/vix_supp.h"
#include "vsphere/records/machines_view.h"
#include "vsphere/connection/objects_array_iterator.h"
#include "vsphere/vm/devices/vix_disk.h"
#include "vsphere/conversion/snapshot_tree.h"

namespace VirtualWareRaw {

class VixSnapshot {
 public:
  virtual ~VixSnapshot() = default;
  virtual std::string GetId() = 0;
  virtual std::string GetName() = 0;
  // The machine's annotation recorded in the snapshot, UTF-8.
  virtual std::string GetAnnotation() = 0;
  virtual std::string GetDescription() = 0;
  virtual std::string GetBackupManifest() = 0;
  // Seconds since 1970; 0 when unknown.
  virtual std::int64_t GetCreateTime() = 0;
  // Valid while the snapshot object lives.
  virtual const VirtualMachine* GetVirtualMachine() = 0;
  // A new iterator over the snapshot's disks, independent of earlier ones.
  virtual std::unique_ptr<Iterator<VixDisk>> GetDisks() = 0;
};

// The iterator form the snapshot keeps, so it can hand out clones.
using SnapshotDisks = Cloner<Iterator<VixDisk>>;

// Takes the disks over (a null one holds no disks). Throws what the UTF-8
// conversion of the record's annotation throws.
std::unique_ptr<VixSnapshot> CreateVixSnapshot(const SnapshotDescription& description, const VirtualMachine& record,
                                               std::unique_ptr<SnapshotDisks> disks);

}  // namespace VirtualWareRaw
