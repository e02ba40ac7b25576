#pragma once

// The configuration of one machine creation, built from a template's
// parameters on top of its base config spec: identity, memory, processors,
// firmware, extra configuration and every device of the record, placed
// against the default devices the host's config options list for a new
// machine (asked once, through the environment browser of the resource
// pool's owner). The base spec's fields point into this object, so the spec
// may be sent only while it lives; the device add specs belong to the base.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "soapH.h"
#include "vsphere/connection/vix_supp.h"
#include "vsphere/conversion/config_specs/vix_vm_config_spec.h"
#include "vsphere/conversion/config_specs/vm_parameters.h"
#include "vsphere/records/api_version.h"

namespace VirtualWareRaw {

class CachedVMConfigSpec final : public VixVMConfigSpec {
 public:
  // Throws 0x53007A when the pool has no owner or the owner no environment
  // browser, 0x530013 when QueryConfigOption fails; both before the base
  // spec is touched. Errors of the adders pass on, with the devices added
  // before them left in the base spec.
  CachedVMConfigSpec(VixSupp& session, const VixApiVersion& version, const ns1__ManagedObjectReference& pool,
                     const VMParameters& params, const ExtraConfiguration& extra,
                     std::shared_ptr<VixVMConfigSpec> base);
  // Against config options the caller has (null: none); the options are
  // read only while the object is made.
  CachedVMConfigSpec(const VixApiVersion& version, const ns1__VirtualMachineConfigOption* options,
                     const VMParameters& params, const ExtraConfiguration& extra, std::shared_ptr<VixVMConfigSpec> base);
  CachedVMConfigSpec(const CachedVMConfigSpec&) = delete;
  CachedVMConfigSpec& operator=(const CachedVMConfigSpec&) = delete;

  ns1__VirtualMachineConfigSpec* GetSpec() override { return base_->GetSpec(); }
  ns1__OvfFileItem* FindFileItem(const std::string& text) override { return base_->FindFileItem(text); }
  // Not meant for this object: reported, then passed to the base spec.
  void AddDevice(std::shared_ptr<VixAddDeviceSpec> device) override;

 private:
  struct ExtraOption {
    ns1__OptionValue option;
    xsd__string value;
  };

  void Fill(const VixApiVersion& version, const std::string& optionsVersion);
  void FillExtraConfiguration(const ExtraConfiguration& extra);
  void AddDevices(const DeviceList& defaults, const VMParameters& params);
  void AddDisks(const DeviceList& defaults, const VMParameters& params);

  std::shared_ptr<VixVMConfigSpec> base_;
  std::string name_;
  std::string annotation_;
  std::string guestId_;
  std::string vmPathName_;
  LONG64 memoryMB_;
  int processors_;
  int coresPerSocket_;
  ns1__VirtualMachineFileInfo files_;
  ns1__VirtualMachineBootOptionsBootableDiskDevice bootableDisk_;
  ns1__VirtualMachineBootOptions bootOptions_;
  std::string hardwareVersion_;
  std::vector<ExtraOption> extraOptions_;
  bool changeTracking_;
  std::string firmware_;
};

}  // namespace VirtualWareRaw
