#pragma once

// A machine's USB controller: USB 2 (EHCI) or USB 3 (xHCI).

#include "vsphere/vm/devices/device_interfaces.h"

namespace VirtualWareRaw {

class VixUsbControllerImpl final : public VixUsbController {
 public:
  explicit VixUsbControllerImpl(const UsbControllerRecord& controller);

  const std::string& GetId() override { return id_; }
  std::int32_t GetType() override { return type_; }

 private:
  std::string id_;
  std::int32_t type_ = UsbControllerUnknown;
};

}  // namespace VirtualWareRaw
