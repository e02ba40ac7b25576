#pragma once

// What the disk and controller work reaches inside the machine object: the
// kept controller list and its stale flag, a fresh read of the device list,
// and the reconfiguration helpers. Disk changes drop the kept description
// (its disk files and storage figures); controller and boot changes keep it.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/error/error.h"
#include "vsphere/vm/object/vix_virtual_machine_impl.h"

namespace VirtualWareRaw {

class MachineDiskAccess {
 public:
  explicit MachineDiskAccess(VixVirtualMachineImpl& machine) : machine_(machine) {}

  VixVirtualMachineImpl& Machine() { return machine_; }
  VixSupp& Session() { return machine_.Session(); }
  // "config.hardware.device" read live; 0x53007A when the host sends none.
  DeviceList& Devices() { return machine_.ReadDeviceList(); }
  DeviceCollections ReadHardware() { return machine_.ReadHardware(); }

  std::vector<VixDiskControllerImpl>& CachedControllers() { return machine_.devices_.diskControllers; }
  bool& ControllersStale() { return machine_.controllersDirty_; }

  // ReconfigVM_Task and the wait under the task name.
  void Reconfigure(VixVMConfigSpec& config, const std::string& taskName, const CallError& refused) {
    machine_.ReconfigureAndWait(config, taskName, refused);
  }
  // The same for a change of the machine's disks, after which the kept
  // description is read again.
  void ReconfigureDisks(VixVMConfigSpec& config, const std::string& taskName, const CallError& refused) {
    machine_.ReconfigureDescribed(config, taskName, refused);
  }

 private:
  VixVirtualMachineImpl& machine_;
};

}  // namespace VirtualWareRaw
