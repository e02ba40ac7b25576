#include "vsphere/vm/devices/removable_drives.h"

#include "core/error/safe_assert.h"
#include "vsphere/vm/devices/device_kinds.h"

namespace VirtualWareRaw {

VixCDRomImpl::VixCDRomImpl(const ns1__VirtualCdrom& drive) : id_(MakeDevicePath(drive.key)) {
  SAFE_ASSERT(!id_.empty());
  SAFE_ASSERT(drive.soap_type() == SOAP_TYPE_ns1__VirtualCdrom);
  const ns1__VirtualDeviceBackingInfo* backing = drive.backing;
  if (const auto* iso = dynamic_cast<const ns1__VirtualCdromIsoBackingInfo*>(backing)) {
    backingType_ = CDRomBackingIso;
    backingName_ = iso->fileName;
  } else if (const auto* passthrough = dynamic_cast<const ns1__VirtualCdromRemotePassthroughBackingInfo*>(backing)) {
    backingType_ = passthrough->exclusive ? CDRomBackingRemotePassthroughExclusive : CDRomBackingRemotePassthrough;
    backingName_ = passthrough->deviceName;
  } else if (const auto* remoteAtapi = dynamic_cast<const ns1__VirtualCdromRemoteAtapiBackingInfo*>(backing)) {
    backingType_ = CDRomBackingRemoteAtapi;
    backingName_ = remoteAtapi->deviceName;
  } else if (const auto* atapi = dynamic_cast<const ns1__VirtualCdromAtapiBackingInfo*>(backing)) {
    backingType_ = CDRomBackingAtapi;
    backingName_ = atapi->deviceName;
  } else {
    SAFE_ASSERT(false && "Unknown backing fo CDROM!!");
  }
  if (SAFE_ASSERT(drive.unitNumber)) unitNumber_ = *drive.unitNumber;
  if (SAFE_ASSERT(drive.controllerKey)) controllerKey_ = *drive.controllerKey;
}

void VixCDRomImpl::SetBusNumber(std::int32_t number) {
  SAFE_ASSERT(number < 2);
  busNumber_ = number;
}

VixFloppyImpl::VixFloppyImpl(const ns1__VirtualFloppy& drive) : id_(MakeDevicePath(drive.key)) {
  SAFE_ASSERT(drive.soap_type() == SOAP_TYPE_ns1__VirtualFloppy);
  const ns1__VirtualDeviceBackingInfo* backing = drive.backing;
  if (const auto* device = dynamic_cast<const ns1__VirtualFloppyDeviceBackingInfo*>(backing)) {
    backingType_ = FloppyBackingDevice;
    backingName_ = device->deviceName;
  } else if (const auto* image = dynamic_cast<const ns1__VirtualFloppyImageBackingInfo*>(backing)) {
    backingType_ = FloppyBackingImage;
    backingName_ = image->fileName;
  } else if (const auto* remote = dynamic_cast<const ns1__VirtualFloppyRemoteDeviceBackingInfo*>(backing)) {
    backingType_ = FloppyBackingRemoteDevice;
    backingName_ = remote->deviceName;
  } else {
    SAFE_ASSERT(false && "Unsupported target backing for floppy.");
  }
}

}  // namespace VirtualWareRaw
