#pragma once

// Read-only views of the devices of an existing virtual machine: what the
// backup and restore logic needs of each, copied out of the server's device
// record so that it outlives the reply (records/device_records.h). Ids are
// property paths ("config.hardware.device[4000]").

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "vsphere/connection/vix_supp.h"
#include "vsphere/records/device_records.h"
#include "vsphere/vocabulary/virtualization_kinds.h"

namespace VirtualWareRaw {

class VixDiskController {
 public:
  virtual ~VixDiskController() = default;
  virtual std::string GetId() = 0;
  virtual ScsiControllerType GetType() = 0;
  virtual std::int32_t GetBusNumber() = 0;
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

class VixCDRom {
 public:
  virtual ~VixCDRom() = default;
  virtual const std::string& GetId() = 0;
  virtual std::int32_t GetBackingType() = 0;
  virtual const std::string& GetBackingName() = 0;
  virtual std::int32_t GetBusNumber() = 0;
  virtual std::int32_t GetUnitNumber() = 0;
};

class VixFloppy {
 public:
  virtual ~VixFloppy() = default;
  virtual const std::string& GetId() = 0;
  virtual const std::string& GetBackingName() = 0;
  virtual std::int32_t GetBackingType() = 0;
};

class VixSerialPort {
 public:
  virtual ~VixSerialPort() = default;
  virtual const std::string& GetId() = 0;
  virtual std::int32_t GetBackingType() = 0;
  virtual const std::string& GetBackingName() = 0;
  virtual bool GetYieldOnPoll() = 0;
};

class VixParallelPort {
 public:
  virtual ~VixParallelPort() = default;
  virtual const std::string& GetId() = 0;
  virtual std::int32_t GetBackingType() = 0;
  virtual const std::string& GetBackingName() = 0;
};

class VixUsbController {
 public:
  virtual ~VixUsbController() = default;
  virtual const std::string& GetId() = 0;
  virtual std::int32_t GetType() = 0;
};

}  // namespace VirtualWareRaw
