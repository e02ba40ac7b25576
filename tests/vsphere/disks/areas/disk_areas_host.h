#pragma once

// A small host with state on the vim25 stand-in, for the disk areas: one
// machine "vm-1" whose snapshot "snapshot-1" lists the disks, datastores
// on NFS, iSCSI, Fibre Channel and local storage mounted by "host-1",
// disk-manager leases per disk file with their block maps, pages of
// changed areas and disk geometry. Every request stays recorded on the
// server.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "vsphere/connection/vix_supp.h"
#include "vsphere/leases/vix_lease_keeper.h"
#include "vsphere/soap_stand_in.h"
#include "vsphere/stand_in_session.h"

namespace VsphereTest {

inline constexpr std::int64_t kMiB = 1024 * 1024;

bool HasText(const std::string& text, const std::string& part);
// The reference a request sends as this element, as `Type">id`; empty when absent.
std::string SentReference(const std::string& request, const std::string& element);
// The element as a request carries a reference.
std::string SentReferenceElement(const std::string& element, const std::string& type, const std::string& id);
// The text between the first `open` and the next `close`; empty when absent.
std::string TextBetween(const std::string& text, const std::string& open, const std::string& close);

struct MappedExtent {
  std::int64_t logicalStart = 0;
  std::int64_t physicalStart = 0;
  std::int64_t length = 0;
};

// One entry of a region's map: the storage element and its extents.
struct BlockMapping {
  std::string element;
  std::vector<MappedExtent> extents;
};

// One reply of LeaseMapDiskRegion.
struct MapRegion {
  std::int64_t mapStart = 0;
  std::int64_t mapLength = 0;
  std::vector<BlockMapping> map;
};

// One reply of QueryChangedDiskAreas, answered to the request with its start.
struct ChangedPage {
  std::int64_t startOffset = 0;
  std::int64_t length = 0;
  std::vector<std::pair<std::int64_t, std::int64_t>> areas;
};

// A disk of the snapshot's list: its backing type and chain, own file first.
struct HostDisk {
  std::int32_t key = 0;
  std::int64_t capacityKB = 0;
  std::string backingType = "VirtualDiskFlatVer2BackingInfo";
  std::vector<std::string> chain;
  std::string datastoreId;  // of the own file; empty: none named
  std::string changeId;     // empty: not sent
};

// Datastore names of the host: "nfs1" (nas.example:/export), "iscsi1"
// (unit "naa.6000c29a"), "iscsi0" (an iSCSI adapter without units),
// "fc1" (Fibre Channel) and "local1"; ids "ds-<name>".
class DiskAreasHost {
 public:
  // On a vCenter, "vm-1" runs on "host-1" of datacenter "datacenter-2".
  explicit DiskAreasHost(bool virtualCenter = false);

  SoapStandIn& Server() { return server_; }
  VirtualWareRaw::VixSupp* Session() { return session_.get(); }
  std::shared_ptr<VirtualWareRaw::VixSupp> SharedSession() { return session_; }

  // The state: the server's thread reads it while it answers, so change it
  // only between the calls that read it.
  std::vector<HostDisk> disks;
  std::map<std::string, std::int64_t> fileSizes;          // bytes, by path
  std::map<std::string, std::vector<MapRegion>> blockMaps;  // by path
  std::map<std::int64_t, ChangedPage> changedPages;        // by start offset
  std::set<std::string> datastoreHosts{"host-1"};         // of every datastore
  std::string refusedMapPath;                              // its map requests fail
  bool hasSnapshot = true;                                 // vm-1's current snapshot is snapshot-1
  bool refuseChangedAreas = false;

  // Leases given out and not yet released, by lease id.
  std::map<std::string, std::string> ActiveLeases() const;
  std::vector<std::string> ReleasedLeases() const;

 private:
  CannedReply RetrieveProperties(const std::string& request);
  CannedReply AcquireLease(const std::string& request);
  CannedReply MapDiskRegion(const std::string& request);
  CannedReply ChangedAreas(const std::string& request);
  CannedReply Geometry(const std::string& request);
  CannedReply ReleaseLease(const std::string& request);
  std::string DeviceList() const;

  bool virtualCenter_;
  SoapStandIn server_;
  std::shared_ptr<VirtualWareRaw::VixSupp> session_;
  mutable std::mutex lock_;
  int nextLease_ = 1;
  std::map<std::string, std::string> activeLeases_;
  std::vector<std::string> releasedLeases_;
};

// Hands out one lease keeper over the host's session, made on first request.
class HostLeaseKeeperProvider : public VirtualWareRaw::VixLeaseKeeperProvider {
 public:
  explicit HostLeaseKeeperProvider(std::shared_ptr<VirtualWareRaw::VixSupp> session);
  std::shared_ptr<VirtualWareRaw::VixLeaseKeeper> GetLeaseKeeper() override;

 private:
  std::shared_ptr<VirtualWareRaw::VixSupp> session_;
  std::shared_ptr<VirtualWareRaw::VixLeaseKeeper> keeper_;
};

}  // namespace VsphereTest
