/*
 * Builds serial and parallel ports alike: the id is made from the record's key, the record is
 * moved in, and an empty id is reported.
 */
#include "vsphere/vm/devices/ports.h"

#include "core/error/safe_assert.h"
#include "vsphere/vocabulary/device_kinds.h"

namespace VirtualWareRaw {

VixSerialPortImpl::VixSerialPortImpl(SerialPortRecord port)
    : id_(MakeDevicePath(port.key)), port_(std::move(port)) {
  SAFE_ASSERT(!id_.empty());
}

VixParallelPortImpl::VixParallelPortImpl(ParallelPortRecord port)
    : id_(MakeDevicePath(port.key)), port_(std::move(port)) {
  SAFE_ASSERT(!id_.empty());
}

}  // namespace VirtualWareRaw
