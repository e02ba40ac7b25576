#pragma once

// A machine's video card: its number of displays and video memory, each
// only when the server reports it.

#include "vsphere/vm/devices/device_interfaces.h"

namespace VirtualWareRaw {

class VixVMVideoCardImpl final : public VixVMVideoCard {
 public:
  explicit VixVMVideoCardImpl(const VideoCardRecord& card);

  const std::string& GetId() override { return id_; }
  std::optional<std::int32_t> GetNumDisplays() override { return numDisplays_; }
  std::optional<std::int64_t> GetVideoRamKB() override { return videoRamKB_; }

 private:
  std::string id_;
  std::optional<std::int32_t> numDisplays_;
  std::optional<std::int64_t> videoRamKB_;
};

}  // namespace VirtualWareRaw
