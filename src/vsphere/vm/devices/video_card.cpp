#include "vsphere/vm/devices/video_card.h"

#include "core/error/safe_assert.h"
#include "vsphere/vm/devices/device_kinds.h"

namespace VirtualWareRaw {

VixVMVideoCardImpl::VixVMVideoCardImpl(const ns1__VirtualMachineVideoCard& card) : id_(MakeDevicePath(card.key)) {
  SAFE_ASSERT(card.soap_type() == SOAP_TYPE_ns1__VirtualMachineVideoCard);
  if (card.numDisplays != nullptr) numDisplays_ = *card.numDisplays;
  if (card.videoRamSizeInKB != nullptr) videoRamKB_ = *card.videoRamSizeInKB;
}

}  // namespace VirtualWareRaw
