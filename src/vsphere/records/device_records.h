#pragma once

// The devices of an existing machine as plain values, copied out of the
// server's device records so that they outlive the reply: what the device
// objects hand out. Keys are the server's device keys; backing kinds are
// the numbers below, which the device adders take back; 0 is a backing the
// layer does not know.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "vsphere/vocabulary/virtualization_kinds.h"
#include "vsphere/vocabulary/vsphere_states.h"

namespace VirtualWareRaw {

enum CDRomBackingType : std::int32_t {
  CDRomBackingUnknown = 0,
  CDRomBackingIso = 1,
  CDRomBackingAtapi = 2,
  CDRomBackingRemotePassthrough = 3,
  CDRomBackingRemotePassthroughExclusive = 4,
  CDRomBackingRemoteAtapi = 5,
};

enum FloppyBackingType : std::int32_t {
  FloppyBackingUnknown = 0,
  FloppyBackingImage = 1,
  FloppyBackingDevice = 2,
  FloppyBackingRemoteDevice = 3,
};

enum SerialPortBackingType : std::int32_t {
  SerialBackingUnknown = 0,
  SerialBackingDevice = 1,
  SerialBackingFile = 2,
  SerialBackingPipeServerNoRxLoss = 3,
  SerialBackingPipeServer = 4,
  SerialBackingPipeClientNoRxLoss = 5,
  SerialBackingPipeClient = 6,
};

enum ParallelPortBackingType : std::int32_t {
  ParallelBackingUnknown = 0,
  ParallelBackingDevice = 1,
  ParallelBackingFile = 2,
};

enum UsbControllerType : std::int32_t {
  UsbControllerUnknown = 0,
  UsbControllerEhci = 1,
  UsbControllerXhci = 2,
};

struct StorageIOShares {
  std::int32_t Shares = 0;
  SharesLevel Level = SharesLevel::Normal;
};

// A disk's storage I/O allocation: its limit and shares when set (the
// reservation is not kept).
struct StorageIOAllocationRecord {
  std::optional<std::int64_t> limit;
  std::optional<StorageIOShares> shares;
};

// An IDE, SCSI (any model), SATA or NVMe controller.
struct DiskControllerRecord {
  std::int32_t key = 0;
  ScsiControllerType type = ScsiControllerType::Unknown;
  std::int32_t busNumber = 0;
};

struct NetAdapterRecord {
  std::int32_t key = 0;
  NetworkAdapterType type = NetworkAdapterType::PCNet32;
  std::string label;
  // Only an address set by hand.
  std::string macAddress;
  // A standard network's name, or a distributed switch and port group.
  std::wstring networkName;
  std::string switchUuid;
  std::string portgroupKey;
  bool startConnected = false;
};

struct CDRomRecord {
  std::int32_t key = 0;
  std::int32_t backingType = CDRomBackingUnknown;
  std::string backingName;
  std::int32_t unitNumber = 0;
  std::int32_t controllerKey = 0;
};

struct FloppyRecord {
  std::int32_t key = 0;
  std::int32_t backingType = FloppyBackingUnknown;
  std::string backingName;
};

struct SerialPortRecord {
  std::int32_t key = 0;
  std::int32_t backingType = SerialBackingUnknown;
  std::string backingName;
  bool yieldOnPoll = false;
};

struct ParallelPortRecord {
  std::int32_t key = 0;
  std::int32_t backingType = ParallelBackingUnknown;
  std::string backingName;
};

struct UsbControllerRecord {
  std::int32_t key = 0;
  std::int32_t type = UsbControllerUnknown;
};

struct VideoCardRecord {
  std::int32_t key = 0;
  std::optional<std::int32_t> numDisplays;
  std::optional<std::int64_t> videoRamKB;
};

// A hard disk: place, size, and its backing's file chain (own file first,
// then the parents nearest first) and settings.
struct DiskRecord {
  std::int32_t key = 0;
  std::int32_t controllerKey = 0;
  std::int32_t unitNumber = 0;
  std::int64_t capacityKB = 0;
  std::string uuid;
  VirtualDiskMode diskMode = VirtualDiskMode::Other;
  bool rawDiskMapping = false;
  // 3 thin, 2 thick eagerly zeroed, 1 thick; 0 when the backing does not say.
  std::int32_t provisioning = 0;
  std::vector<std::string> fileChain;
  std::optional<StorageIOAllocationRecord> storageIO;
  // The backing is of no disk type the layer knows.
  bool unknownBacking = false;
};

// One device of a machine's list, of a kind the device objects are made of.
using DeviceRecord = std::variant<DiskControllerRecord, NetAdapterRecord, VideoCardRecord, DiskRecord, CDRomRecord,
                                  FloppyRecord, SerialPortRecord, ParallelPortRecord, UsbControllerRecord>;

// One file of a machine as its host lays it out.
struct MachineFileRecord {
  std::string name;
  std::string type;
  std::int64_t size = 0;
};

}  // namespace VirtualWareRaw
