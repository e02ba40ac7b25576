#pragma once

// The storage I/O allocation of a disk: its limit and shares when set. The
// reservation is not kept.

#include <optional>

#include "soapStub.h"
#include "vsphere/vm/devices/device_interfaces.h"

namespace VirtualWareRaw {

class StorageIOAllocationImpl final : public StorageIOAllocation, public Cloner<StorageIOAllocationImpl> {
 public:
  explicit StorageIOAllocationImpl(const ns1__StorageIOAllocationInfo& info);

  const std::int64_t* GetLimit() override { return limit_ ? &*limit_ : nullptr; }
  const StorageIOShares* GetShares() override { return shares_ ? &*shares_ : nullptr; }
  std::unique_ptr<StorageIOAllocationImpl> Clone() override { return std::make_unique<StorageIOAllocationImpl>(*this); }

 private:
  std::optional<std::int64_t> limit_;
  std::optional<StorageIOShares> shares_;
};

}  // namespace VirtualWareRaw
