#pragma once

// The vim25 configuration of a machine to create or change, with everything
// it points to: the device add specs applied to it stay alive as long as it
// does. CreateVixVMConfigSpec makes an empty one, or one copied from an OVF
// import spec whose objects live in the session's context until its next
// PurgeMemory; the copy keeps the session, not the context's memory.

#include <memory>
#include <string>
#include <vector>

#include "vsphere/connection/vix_supp.h"
#include "vsphere/vm/adders/vix_add_device_spec.h"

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
// A member-wise copy of the spec (its pointers shared) and of the item list.
std::unique_ptr<VixVMConfigSpec> CreateVixVMConfigSpec(std::shared_ptr<VixSupp> session,
                                                       const ns1__VirtualMachineConfigSpec* spec,
                                                       const std::vector<ns1__OvfFileItem*>& fileItems);

}  // namespace VirtualWareRaw
