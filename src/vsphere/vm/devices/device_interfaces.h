#pragma once

// Read-only views of the devices of an existing virtual machine: what the
// backup and restore logic needs of each, copied out of the server's device
// record so that it outlives the reply. Ids are property paths
// ("config.hardware.device[4000]"). Backing kinds are numbers that the
// device adders write back; 0 is a backing the layer does not know.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "vsphere/connection/vix_supp.h"
#include "vsphere/vocabulary/virtualization_kinds.h"

namespace VirtualWareRaw {

class VixDiskController {
 public:
  virtual ~VixDiskController() = default;
  virtual std::string GetId() = 0;
  virtual ScsiControllerType GetType() = 0;
  virtual std::int32_t GetBusNumber() = 0;
};

struct StorageIOShares {
  std::int32_t Shares = 0;
  SharesLevel Level = SharesLevel::Normal;
};

// A disk's storage I/O allocation.
class StorageIOAllocation {
 public:
  virtual ~StorageIOAllocation() = default;
  // Null when unset.
  virtual const std::int64_t* GetLimit() = 0;
  virtual const StorageIOShares* GetShares() = 0;
};

class VixVMVideoCard {
 public:
  virtual ~VixVMVideoCard() = default;
  virtual const std::string& GetId() = 0;
  virtual std::optional<std::int32_t> GetNumDisplays() = 0;
  virtual std::optional<std::int64_t> GetVideoRamKB() = 0;
};

class VixNetAdapter {
 public:
  virtual ~VixNetAdapter() = default;
  virtual const std::string& GetId() = 0;
  // Only an address set by hand ("manual"); empty for generated ones.
  virtual const std::string& GetMacAddress() = 0;
  virtual const std::string& GetLabel() = 0;
  // The standard network's name; empty on a distributed port.
  virtual const std::wstring& GetNetworkName() = 0;
  // The distributed switch and port group; empty on a standard network.
  virtual const std::string& GetSwitchUuid() = 0;
  virtual const std::string& GetPortgroupKey() = 0;
  virtual NetworkAdapterType GetAdapterType() = 0;
  virtual bool IsStartConnected() = 0;
};

enum CDRomBackingType : std::int32_t {
  CDRomBackingUnknown = 0,
  CDRomBackingIso = 1,
  CDRomBackingAtapi = 2,
  CDRomBackingRemotePassthrough = 3,
  CDRomBackingRemotePassthroughExclusive = 4,
  CDRomBackingRemoteAtapi = 5,
};

class VixCDRom {
 public:
  virtual ~VixCDRom() = default;
  virtual const std::string& GetId() = 0;
  virtual std::int32_t GetBackingType() = 0;
  virtual const std::string& GetBackingName() = 0;
  virtual std::int32_t GetBusNumber() = 0;
  virtual std::int32_t GetUnitNumber() = 0;
};

enum FloppyBackingType : std::int32_t {
  FloppyBackingUnknown = 0,
  FloppyBackingImage = 1,
  FloppyBackingDevice = 2,
  FloppyBackingRemoteDevice = 3,
};

class VixFloppy {
 public:
  virtual ~VixFloppy() = default;
  virtual const std::string& GetId() = 0;
  virtual const std::string& GetBackingName() = 0;
  virtual std::int32_t GetBackingType() = 0;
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

class VixSerialPort {
 public:
  virtual ~VixSerialPort() = default;
  virtual const std::string& GetId() = 0;
  virtual std::int32_t GetBackingType() = 0;
  virtual const std::string& GetBackingName() = 0;
  virtual bool GetYieldOnPoll() = 0;
};

enum ParallelPortBackingType : std::int32_t {
  ParallelBackingUnknown = 0,
  ParallelBackingDevice = 1,
  ParallelBackingFile = 2,
};

class VixParallelPort {
 public:
  virtual ~VixParallelPort() = default;
  virtual const std::string& GetId() = 0;
  virtual std::int32_t GetBackingType() = 0;
  virtual const std::string& GetBackingName() = 0;
};

enum UsbControllerType : std::int32_t {
  UsbControllerUnknown = 0,
  UsbControllerEhci = 1,
  UsbControllerXhci = 2,
};

class VixUsbController {
 public:
  virtual ~VixUsbController() = default;
  virtual const std::string& GetId() = 0;
  virtual std::int32_t GetType() = 0;
};

}  // namespace VirtualWareRaw
