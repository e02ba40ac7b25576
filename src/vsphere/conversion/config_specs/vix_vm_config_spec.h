#pragma once

// The vim25 configuration of a machine to create or change, with everything
// it points to: the device additions applied to it stay alive as long as it
// does. CreateVixVMConfigSpec makes an empty one, or a deep copy of an OVF
// import's configuration and file items in memory of its own, so the copy
// outlives the reply it came from (the session frees replies at its next
// PurgeMemory).

#include <memory>
#include <string>
#include <vector>

#include "vsphere/conversion/device_specs/vix_add_device_spec.h"

class ns1__OvfFileItem;

namespace VirtualWareRaw {

class VixVMConfigSpec {
 public:
  virtual ~VixVMConfigSpec() = default;
  // Owned by this object, valid while it lives.
  virtual ns1__VirtualMachineConfigSpec* GetSpec() = 0;
  // The first file item whose path contains the text; null when none.
  virtual ns1__OvfFileItem* FindFileItem(const std::string& text) = 0;
  // Keeps the add spec and appends its device change.
  virtual void AddDevice(std::shared_ptr<VixAddDeviceSpec> device) = 0;
};

std::unique_ptr<VixVMConfigSpec> CreateVixVMConfigSpec();
// The configuration holds a device change.
bool HasDeviceChanges(VixVMConfigSpec& config);
// A deep copy of the configuration (empty when null) and of the non-null file
// items, owned by the result; null when the copy does not read back.
std::unique_ptr<VixVMConfigSpec> CreateVixVMConfigSpec(const ns1__VirtualMachineConfigSpec* spec,
                                                       const std::vector<ns1__OvfFileItem*>& fileItems);

}  // namespace VirtualWareRaw
