#pragma once

// Where a host's datastores physically live: per volume name, the NAS
// server and export of an NFS volume, or the SAN paths of a VMFS volume
// (for each extent, the iSCSI or Fibre Channel adapters that reach its LUN,
// the targets behind them and the LUN). And which hosts mount a datastore.
// Both are one retrieval; names compare byte-wise.

#include <list>
#include <memory>
#include <string>

#include "vsphere/connection/vix_supp.h"
#include "vsphere/records/storage_records.h"

namespace VirtualWareRaw {

class StorageBacking {
 public:
  virtual ~StorageBacking() = default;
  // False, and the record untouched, when there is no such volume.
  virtual bool GetNasVolume(const std::string& name, NasVolumeInfo& info) = 0;
  virtual bool GetVmfsVolume(const std::string& name, VmfsVolumeInfo& info) = 0;
};

class StorageBackingEx : public StorageBacking, public Cloner<StorageBacking> {};

class DatastoreBackingImpl final : public StorageBackingEx {
 public:
  DatastoreBackingImpl() = default;
  explicit DatastoreBackingImpl(HostStorageVolumes volumes) : volumes_(std::move(volumes)) {}

  bool GetNasVolume(const std::string& name, NasVolumeInfo& info) override;
  bool GetVmfsVolume(const std::string& name, VmfsVolumeInfo& info) override;
  std::unique_ptr<StorageBacking> Clone() override { return std::make_unique<DatastoreBackingImpl>(*this); }

 private:
  HostStorageVolumes volumes_;
};

// The backing of the host's datastores; an empty retrieval leaves it empty.
// 0x530040 without volume information.
std::unique_ptr<StorageBackingEx> CreateDatastoreBacking(std::shared_ptr<VixSupp> supp, const std::string& hostId);

// The ids of the hosts in the datastore's "host" list, in the server's
// order, whatever their mount state. 0x530040 without a usable list.
std::list<std::wstring> CollectDatastoreHosts(const std::shared_ptr<VixSupp>& supp, const std::string& datastoreId);

}  // namespace VirtualWareRaw
