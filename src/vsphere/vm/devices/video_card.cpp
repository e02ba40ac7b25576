/*
 * Copies a video card record; values the server left out stay empty optionals rather than becoming
 * zero.
 */
#include "vsphere/vm/devices/video_card.h"

#include "vsphere/vocabulary/device_kinds.h"

namespace VirtualWareRaw {

VixVMVideoCardImpl::VixVMVideoCardImpl(const VideoCardRecord& card)
    : id_(MakeDevicePath(card.key)), numDisplays_(card.numDisplays), videoRamKB_(card.videoRamKB) {}

}  // namespace VirtualWareRaw
