/*
 * Builds CD-ROM and floppy drives from their records, with ids made from the keys. A CD-ROM's bus
 * number is not taken from its record but set afterwards.
 */
#include "vsphere/vm/devices/removable_drives.h"

#include "core/error/safe_assert.h"
#include "vsphere/vocabulary/device_kinds.h"

namespace VirtualWareRaw {

VixCDRomImpl::VixCDRomImpl(CDRomRecord drive) : id_(MakeDevicePath(drive.key)), drive_(std::move(drive)) {
  SAFE_ASSERT(!id_.empty());
}

void VixCDRomImpl::SetBusNumber(std::int32_t number) {
  SAFE_ASSERT(number < 2);
  busNumber_ = number;
}

VixFloppyImpl::VixFloppyImpl(FloppyRecord drive) : id_(MakeDevicePath(drive.key)), drive_(std::move(drive)) {}

}  // namespace VirtualWareRaw
