#pragma once

// What a reader of a machine's disk contents asks about the disks as they
// stand in the machine's current snapshot: the areas changed since a change
// id, a disk's current change id, and where every used byte range of a disk
// file lies on its storage (NFS export, iSCSI unit or local device).
//
// The machine object makes one per listing of its devices, bound to the
// snapshot current at that moment (an empty id when there is none), and its
// disks share it. The snapshot's device list is read on the first lookup by
// key and kept for the object's life: a new listing sees later changes.
// Every vim25 call goes through the session's call wrapper with no
// re-attempt and one re-log-in; every failure is a Common::Error and ends
// the whole query, so nothing partial is returned. The session and the
// lease-keeper provider are not owned and outlive the object. One thread
// at a time; no locks.

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "vsphere/records/disk_area_records.h"
#include "vsphere/disks/extents/disk_extents.h"
#include "vsphere/conversion/inventory/host_resources_view.h"
#include "vsphere/leases/vix_lease_holder.h"
#include "vsphere/leases/vix_lease_keeper.h"
#include "vsphere/storage/storage_backing.h"
#include "vsphere/connection/vm_property_accessor.h"

namespace VirtualWareRaw {

class VixDiskAreas : public VMPropertyAccessor {
 public:
  VixDiskAreas(std::string machineId, std::string snapshotId, VixSupp* session,
               VixLeaseKeeperProvider* leaseKeeperProvider);

  // The areas changed since the change id ("*", every used area, when it is
  // empty), paged by the server up to the disk's capacity; a page without
  // areas ends the query early. 0x5300D4 when a page is refused; 0x53006D
  // for a key the snapshot does not list.
  std::vector<ChangedArea> GetChangedAreas(std::int32_t key, const std::string& changeId);
  // The change id the snapshot records for the disk; empty without a snapshot.
  std::string GetChangeId(std::int32_t key);
  // The used areas of one file of the disk's chain, sorted. A file on
  // block storage is read under a disk-manager lease whose holder replaces
  // what `holder` held; the lease keeper renews it until the holder goes.
  // An NFS file is one extent over the whole disk and leaves `holder` as it
  // was. 0x530148 without a snapshot, for an unknown storage kind, or when
  // the lease or a map request is refused.
  DiskLayout QueryUsedAreas(std::int32_t key, const std::string& path, std::unique_ptr<VixLeaseHolder>& holder);
  // The cached record of the disk; 0x53006D when the snapshot lists none.
  const DiskDeviceInfo& FindDeviceByKey(std::int32_t key);
  // The datastore of the disk's file backing, read afresh from the
  // snapshot; 0x530148 naming the path when no file backing names one.
  std::string GetDatastoreKey(std::int32_t key, const std::string& path);
  // Where the datastore of the path lives, as its first host sees it.
  // 0x530148 when it has no hosts, when an iSCSI volume lists no units, or
  // for storage of another kind (Fibre Channel, none known).
  StorageDesc GetStorageDesc(std::int32_t key, const std::string& path);
  // Asked in the datacenter of the machine's host on a vCenter, in
  // "ha-datacenter" on an ESX host. 0x530021 when the host is not found;
  // 0x530159 with the server's fault text when it refuses.
  DiskGeometry GetDiskGeometry(const std::string& path);

 private:
  void LoadDevices();
  // The usable hosts of the inventory (the host-resources view).
  std::vector<HostResource> CollectHosts();
  // Path, capacity, geometry and block size of the file's layout.
  DiskLayout MakeLayoutHeader(const std::string& path, const DiskDeviceInfo& device);
  DiskLayout GetNfsDiskLayout(const StorageDesc& desc, const DiskDeviceInfo& device);
  DiskLayout GetMappedDiskLayout(const StorageDesc& desc, const DiskDeviceInfo& device,
                                 std::unique_ptr<VixLeaseHolder>& holder);

  std::string snapshotId_;
  VixLeaseKeeperProvider* leaseKeeperProvider_;
  std::unique_ptr<std::vector<DiskDeviceInfo>> devices_;
};

// The names of the units under every target of every iSCSI adapter of the
// volume: their canonical disk names ("naa.6000c29..."), which the server's
// block maps name with a prefix of their own.
std::set<std::string> CollectIscsiUnitNames(const VmfsVolumeInfo& volume);

// The datastore name of "[name] path": the text between the first '[' and
// the first ']', empty when either is missing or ']' comes first.
std::string GetDatastoreNameOfPath(const std::string& path);

}  // namespace VirtualWareRaw
