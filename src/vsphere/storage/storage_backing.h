#pragma once

// Where a host's datastores physically live: per volume name, the NAS
// server and export of an NFS volume, or the SAN paths of a VMFS volume
// (for each extent, the iSCSI or Fibre Channel adapters that reach its LUN,
// the targets behind them and the LUN). And which hosts mount a datastore.
// Both are one retrieval; names compare byte-wise.

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "vsphere/connection/vix_supp.h"

class ns1__ObjectContent;
class ns1__HostVmfsVolume;
class ns1__HostNasVolume;
class ns1__HostStorageDeviceInfo;

namespace VirtualWareRaw {

struct LunInfo {
  std::string diskName;
  std::int32_t lunNumber = 0;
  std::string lunName;
};

struct IscsiTargetInfo {
  std::string address;
  std::string iScsiName;
  std::vector<LunInfo> luns;
};

struct IscsiAdapterInfo {
  std::string iScsiName;
  std::vector<IscsiTargetInfo> targets;
};

struct FcTargetInfo {
  std::uint64_t nodeWorldWideName = 0;
  std::uint64_t portWorldWideName = 0;
  std::vector<LunInfo> luns;
};

struct FcAdapterInfo {
  std::uint64_t nodeWorldWideName = 0;
  std::uint64_t portWorldWideName = 0;
  std::vector<FcTargetInfo> targets;
};

struct NasVolumeInfo {
  std::string name;
  std::string remoteHost;
  std::string remotePath;
};

struct VmfsVolumeInfo {
  std::string name;
  std::vector<IscsiAdapterInfo> iScsiAdapters;
  std::vector<FcAdapterInfo> fcAdapters;
};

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
  // From the first object of a retrieval of the host's storage system; an
  // empty result leaves the backing empty. 0x530040 without volume information.
  void Init(const std::vector<ns1__ObjectContent*>& contents);

  bool GetNasVolume(const std::string& name, NasVolumeInfo& info) override;
  bool GetVmfsVolume(const std::string& name, VmfsVolumeInfo& info) override;
  std::unique_ptr<StorageBacking> Clone() override { return std::make_unique<DatastoreBackingImpl>(*this); }

 private:
  void AddNasVolume(const ns1__HostNasVolume& volume);
  void AddVmfsVolume(const ns1__HostVmfsVolume& volume, const ns1__HostStorageDeviceInfo* devices);

  std::map<std::string, NasVolumeInfo> nasVolumes_;
  std::map<std::string, VmfsVolumeInfo> vmfsVolumes_;
};

// The backing of the host's datastores.
std::unique_ptr<StorageBackingEx> CreateDatastoreBacking(std::shared_ptr<VixSupp> supp, const std::string& hostId);

// The ids of the hosts in the datastore's "host" list, in the server's
// order, whatever their mount state. 0x530040 without a usable list.
std::list<std::wstring> CollectDatastoreHosts(const std::shared_ptr<VixSupp>& supp, const std::string& datastoreId);

}  // namespace VirtualWareRaw
