#pragma once

// The storage I/O allocation of a disk: its limit and shares when set. The
// reservation is not kept.

#include "vsphere/vm/devices/device_interfaces.h"

namespace VirtualWareRaw {

class StorageIOAllocationImpl final : public StorageIOAllocation, public Cloner<StorageIOAllocationImpl> {
 public:
  explicit StorageIOAllocationImpl(const StorageIOAllocationRecord& allocation) : allocation_(allocation) {}

  const std::int64_t* GetLimit() override { return allocation_.limit ? &*allocation_.limit : nullptr; }
  const StorageIOShares* GetShares() override { return allocation_.shares ? &*allocation_.shares : nullptr; }
  std::unique_ptr<StorageIOAllocationImpl> Clone() override { return std::make_unique<StorageIOAllocationImpl>(*this); }

 private:
  StorageIOAllocationRecord allocation_;
};

}  // namespace VirtualWareRaw
