#pragma once

// A machine's configuration as an OVF import carries it: the settings it
// sets, read into plain values; the import request made of it; and the
// device ids of its OVF file items.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "vsphere/conversion/config_specs/vix_vm_config_spec.h"

class ns1__VirtualMachineImportSpec;

namespace VirtualWareRaw {

// The settings the configuration carries; what it leaves out is none.
struct ImportedMachineSettings {
  std::optional<std::string> name;
  std::optional<std::string> annotation;
  std::optional<std::string> guestId;
  std::optional<std::int64_t> memoryMB;
  std::optional<std::int32_t> numCPUs;
  std::optional<std::int32_t> numCoresPerSocket;
  std::optional<bool> changeTrackingEnabled;
  std::optional<std::string> version;
  std::optional<std::string> vmPathName;
  // In the configuration's order; a value that is not a text reads as empty.
  std::vector<std::pair<std::string, std::string>> extraConfig;
};

ImportedMachineSettings ReadImportedMachineSettings(VixVMConfigSpec& config);

// ImportVApp's machine import of the configuration, which must outlive it.
class MachineImportRequest {
 public:
  virtual ~MachineImportRequest() = default;
  virtual ns1__VirtualMachineImportSpec& Spec() = 0;
};

std::unique_ptr<MachineImportRequest> MakeMachineImportRequest(VixVMConfigSpec& config);

// The device id of the configuration's first OVF file item whose path
// contains the text; none when there is none.
std::optional<std::string> FindFileItemDeviceId(VixVMConfigSpec& config, const std::string& pathPart);

}  // namespace VirtualWareRaw
