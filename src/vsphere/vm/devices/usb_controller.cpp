#include "vsphere/vm/devices/usb_controller.h"

#include "core/error/safe_assert.h"
#include "vsphere/vm/devices/device_kinds.h"

namespace VirtualWareRaw {

VixUsbControllerImpl::VixUsbControllerImpl(const ns1__VirtualController& controller)
    : id_(MakeDevicePath(controller.key)) {
  SAFE_ASSERT(!id_.empty());
  if (controller.soap_type() == SOAP_TYPE_ns1__VirtualUSBController) {
    type_ = UsbControllerEhci;
    const auto& usb = static_cast<const ns1__VirtualUSBController&>(controller);
    if (usb.ehciEnabled == nullptr || !*usb.ehciEnabled) SAFE_ASSERT(false && "Unsupported usb 1.0 controller");
  } else if (controller.soap_type() == SOAP_TYPE_ns1__VirtualUSBXHCIController) {
    type_ = UsbControllerXhci;
  } else {
    SAFE_ASSERT(false && "Unknown device");
  }
}

}  // namespace VirtualWareRaw
