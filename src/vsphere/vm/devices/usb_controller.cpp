/*
 * Takes the id and type from a USB controller record and reports an id that comes out empty.
 */
#include "vsphere/vm/devices/usb_controller.h"

#include "core/error/safe_assert.h"
#include "vsphere/vocabulary/device_kinds.h"

namespace VirtualWareRaw {

VixUsbControllerImpl::VixUsbControllerImpl(const UsbControllerRecord& controller)
    : id_(MakeDevicePath(controller.key)), type_(controller.type) {
  SAFE_ASSERT(!id_.empty());
}

}  // namespace VirtualWareRaw
