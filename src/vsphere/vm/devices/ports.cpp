#include "vsphere/vm/devices/ports.h"

#include "core/error/safe_assert.h"
#include "vsphere/vm/devices/device_kinds.h"

namespace VirtualWareRaw {
namespace {

// A pipe's kind by its end and whether it may lose received data; a
// missing loss setting counts as false.
std::int32_t SerialPipeKind(const ns1__VirtualSerialPortPipeBackingInfo& pipe) {
  const bool noRxLoss = pipe.noRxLoss != nullptr && *pipe.noRxLoss;
  if (pipe.endpoint == "server") return noRxLoss ? SerialBackingPipeServerNoRxLoss : SerialBackingPipeServer;
  if (pipe.endpoint == "client") return noRxLoss ? SerialBackingPipeClientNoRxLoss : SerialBackingPipeClient;
  return SerialBackingUnknown;
}

}  // namespace

VixSerialPortImpl::VixSerialPortImpl(const ns1__VirtualSerialPort& port)
    : id_(MakeDevicePath(port.key)), yieldOnPoll_(port.yieldOnPoll) {
  SAFE_ASSERT(!id_.empty());
  SAFE_ASSERT(port.soap_type() == SOAP_TYPE_ns1__VirtualSerialPort);
  const ns1__VirtualDeviceBackingInfo* backing = port.backing;
  if (const auto* file = dynamic_cast<const ns1__VirtualSerialPortFileBackingInfo*>(backing)) {
    backingType_ = SerialBackingFile;
    backingName_ = file->fileName;
  } else if (const auto* pipe = dynamic_cast<const ns1__VirtualSerialPortPipeBackingInfo*>(backing)) {
    backingType_ = SerialPipeKind(*pipe);
    backingName_ = pipe->pipeName;
  } else if (const auto* device = dynamic_cast<const ns1__VirtualSerialPortDeviceBackingInfo*>(backing)) {
    backingType_ = SerialBackingDevice;
    backingName_ = device->deviceName;
  } else {
    SAFE_ASSERT(false && "Unknown floppy backing!");
  }
}

VixParallelPortImpl::VixParallelPortImpl(const ns1__VirtualParallelPort& port) : id_(MakeDevicePath(port.key)) {
  SAFE_ASSERT(!id_.empty());
  SAFE_ASSERT(port.soap_type() == SOAP_TYPE_ns1__VirtualParallelPort);
  if (const auto* file = dynamic_cast<const ns1__VirtualParallelPortFileBackingInfo*>(port.backing)) {
    backingType_ = ParallelBackingFile;
    backingName_ = file->fileName;
  } else if (const auto* device = dynamic_cast<const ns1__VirtualParallelPortDeviceBackingInfo*>(port.backing)) {
    backingType_ = ParallelBackingDevice;
    backingName_ = device->deviceName;
  }
}

}  // namespace VirtualWareRaw
