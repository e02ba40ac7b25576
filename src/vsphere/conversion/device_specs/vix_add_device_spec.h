#pragma once

// A device add spec: one "add" entry of a configuration's device list, made
// from the machine's device list and a small parameter record. All decisions
// (temporary key, controller key, backing) are taken when it is made; it
// owns every vim25 object its entry points to, so it must outlive the
// configuration spec it was added to. New devices get temporary negative
// keys by kind, bus and index; a device on a SCSI, SATA or NVMe bus without
// a controller refers to the key the controller adder of that bus gives its
// controller, so both can be sent in one configuration.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vsphere/vocabulary/virtualization_kinds.h"

class ns1__VirtualDevice;
class ns1__VirtualMachineConfigSpec;

namespace VirtualWareRaw {

// A machine's devices: its "config.hardware.device", or the default devices
// of the host's config options for a machine being created. Read only while
// an adder is made.
using DeviceList = std::vector<ns1__VirtualDevice*>;

class VixAddDeviceSpec {
 public:
  // A new hard disk. Provisioning: 3 thin, 2 thick eagerly zeroed, else thick.
  struct HDD {
    std::int64_t CapacityKB = 0;
    std::int32_t BusNumber = 0;
    std::int32_t UnitNumber = 0;
    // A datastore path; "[datastore]" alone lets the server name the file.
    std::string FileName;
    std::int32_t Provisioning = 0;
  };

  // Mode flags of an attached disk.
  static constexpr std::uint32_t kAttachNonPersistent = 1;
  static constexpr std::uint32_t kAttachRawDiskMapping = 2;
  // The file is a new child of ParentFilename, created by the server.
  static constexpr std::uint32_t kAttachClone = 4;
  // The disk takes part in snapshots.
  static constexpr std::uint32_t kAttachDependent = 8;

  // An existing disk file attached as a new disk.
  struct AttachedHDD {
    AttachedHDD() = default;
    AttachedHDD(std::uint32_t mode, std::int64_t capacityKB, std::int32_t busNumber, std::int32_t unitNumber,
                std::string fileName);
    // A clone: reports an assertion when the mode lacks kAttachClone or the
    // parent is empty.
    AttachedHDD(std::uint32_t mode, std::int64_t capacityKB, std::int32_t busNumber, std::int32_t unitNumber,
                std::string fileName, std::string parentFilename);

    std::uint32_t Mode = 0;
    std::int64_t CapacityKB = 0;
    std::int32_t BusNumber = 0;
    std::int32_t UnitNumber = 0;
    std::string FileName;
    std::string ParentFilename;
  };

  struct SCSIController {
    ScsiControllerType Type = ScsiControllerType::LSILogic;
    std::int32_t BusNumber = 0;
  };

  // Type: 1 ISO image, 2 host device, 3 remote pass-through, 4 exclusive
  // remote pass-through, 5 remote ATAPI; other values as 3.
  struct CDD {
    std::int32_t Type = 0;
    std::string Name;
    std::int32_t ControllerNumber = 0;
    std::int32_t UnitNumber = 0;
  };

  // Type: 1 image, 2 host device, else remote device.
  struct FDD {
    std::int32_t Type = 0;
    std::string Name;
    std::int32_t Index = 0;
  };

  // Type: 0 and 1 host device, 2 file, 3 pipe server without Rx loss,
  // 4 pipe server, 5 pipe client without Rx loss, other values pipe client.
  struct SCI {
    std::int32_t Type = 0;
    std::string Name;
    bool YieldOnPoll = false;
    std::int32_t Index = 0;
  };

  // Type: 0 and 1 host device, 2 file, else no backing.
  struct LPT {
    std::int32_t Type = 0;
    std::string Name;
    std::int32_t Index = 0;
  };

  // An empty MacAddress lets the server generate one.
  struct NIC {
    NetworkAdapterType AdapterType = NetworkAdapterType::E1000;
    std::string NetworkName;
    std::string MacAddress;
    std::int32_t Index = 0;
    bool StartConnected = true;
  };

  struct DvsNIC {
    NetworkAdapterType AdapterType = NetworkAdapterType::E1000;
    std::string SwitchUuid;
    std::string PortgroupKey;
    std::string MacAddress;
    std::int32_t Index = 0;
    bool StartConnected = true;
  };

  // Type: 1 USB 2, 2 USB 3.
  struct USB {
    std::int32_t Type = 1;
    std::int32_t Index = 0;
  };

  struct VideoCard {
    std::optional<std::int32_t> NumDisplays;
    // 0 is not sent.
    std::optional<std::int64_t> VideoMemoryKB;
    std::int64_t Index = 0;
  };

  virtual ~VixAddDeviceSpec() = default;
  // Appends the adder's device change (not owned) to the spec's deviceChange.
  virtual void AddToConfigSpec(ns1__VirtualMachineConfigSpec& spec) = 0;
};

// The disk mode text of attach flags: nonpersistent, independent_nonpersistent,
// persistent or independent_persistent.
std::string DiskModeForFlags(std::uint32_t mode);

}  // namespace VirtualWareRaw
