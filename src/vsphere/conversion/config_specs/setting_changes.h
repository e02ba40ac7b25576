#pragma once

// The configuration request of one change to an existing machine's
// settings: only what the change sets is sent. The request owns every value
// it points to.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "vsphere/conversion/config_specs/vix_vm_config_spec.h"
#include "vsphere/vocabulary/vsphere_states.h"

namespace VirtualWareRaw {

struct MachineSettingChange {
  std::optional<std::string> name{};
  std::optional<std::string> guestId{};
  std::optional<std::int64_t> memoryMB{};
  std::optional<std::int32_t> numCPUs{};
  std::optional<std::int32_t> numCoresPerSocket{};
  std::optional<std::string> annotation{};
  std::optional<std::string> instanceUuid{};
  std::optional<VMFirmwareType> firmware{};
  std::optional<bool> changeTrackingEnabled{};
  // Boot options: secure boot, and a boot order of that one disk.
  std::optional<bool> efiSecureBootEnabled{};
  std::optional<std::int32_t> bootDiskKey{};
  // Extra configuration options, key and text, sent in this order.
  std::vector<std::pair<std::string, std::string>> extraConfig{};
};

std::unique_ptr<VixVMConfigSpec> MakeSettingChange(const MachineSettingChange& change);

}  // namespace VirtualWareRaw
