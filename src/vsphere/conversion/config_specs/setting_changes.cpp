/*
 * Turns a set of optional changes into a configuration spec in which a null pointer means the
 * setting is not part of the request. The constructor copies the change and points the spec's
 * fields at that copy and at sibling members, so the caller's change may go away afterwards. Spec
 * access, file item lookup and device additions go to the wrapped base configuration, so added
 * devices land in the same spec as the settings.
 */
#include "vsphere/conversion/config_specs/setting_changes.h"

#include "soapH.h"

namespace VirtualWareRaw {
namespace {

// Over an empty request of its own, whose fields point into this object.
class SettingChangeSpec final : public VixVMConfigSpec {
 public:
  explicit SettingChangeSpec(const MachineSettingChange& change)
      : base_(CreateVixVMConfigSpec()), change_(change) {
    ns1__VirtualMachineConfigSpec& spec = *base_->GetSpec();
    spec.name = Pointer(change_.name);
    spec.guestId = Pointer(change_.guestId);
    spec.memoryMB = Pointer(change_.memoryMB);
    spec.numCPUs = Pointer(change_.numCPUs);
    spec.numCoresPerSocket = Pointer(change_.numCoresPerSocket);
    spec.annotation = Pointer(change_.annotation);
    spec.instanceUuid = Pointer(change_.instanceUuid);
    if (change_.firmware) {
      // Any firmware that is set and is not Efi is sent as bios.
      firmware_ = *change_.firmware == VMFirmwareType::Efi ? "efi" : "bios";
      spec.firmware = &firmware_;
    }
    spec.changeTrackingEnabled = Pointer(change_.changeTrackingEnabled);
    // Boot options are attached only when one of the two is set. With just bootDiskKey 2000,
    // secure boot stays null and the boot order holds that single disk.
    if (change_.efiSecureBootEnabled || change_.bootDiskKey) {
      bootOptions_.efiSecureBootEnabled = Pointer(change_.efiSecureBootEnabled);
      if (change_.bootDiskKey) {
        bootDisk_.deviceKey = *change_.bootDiskKey;
        bootOptions_.bootOrder.push_back(&bootDisk_);
      }
      spec.bootOptions = &bootOptions_;
    }
    // Both vectors get their final size before any address is taken; growing them inside the loop
    // could move the elements and leave dangling pointers in the spec.
    options_.resize(change_.extraConfig.size());
    texts_.resize(change_.extraConfig.size());
    for (std::size_t index = 0; index < change_.extraConfig.size(); ++index) {
      options_[index].key = change_.extraConfig[index].first;
      texts_[index].__item = change_.extraConfig[index].second;
      options_[index].value = &texts_[index];
      spec.extraConfig.push_back(&options_[index]);
    }
  }
  // A copy would share no storage with the pointers in its spec, which would still lead into the
  // source object.
  SettingChangeSpec(const SettingChangeSpec&) = delete;
  SettingChangeSpec& operator=(const SettingChangeSpec&) = delete;

  ns1__VirtualMachineConfigSpec* GetSpec() override { return base_->GetSpec(); }
  ns1__OvfFileItem* FindFileItem(const std::string& text) override { return base_->FindFileItem(text); }
  void AddDevice(std::shared_ptr<VixAddDeviceSpec> device) override { base_->AddDevice(std::move(device)); }

 private:
  template <class T>
  static T* Pointer(std::optional<T>& value) {
    // Tests whether the optional is set, not what it holds, so changeTrackingEnabled set to false
    // yields a pointer to false and is sent.
    return value ? &*value : nullptr;
  }

  std::unique_ptr<VixVMConfigSpec> base_;
  MachineSettingChange change_;
  std::string firmware_;
  ns1__VirtualMachineBootOptionsBootableDiskDevice bootDisk_;
  ns1__VirtualMachineBootOptions bootOptions_;
  std::vector<ns1__OptionValue> options_;
  std::vector<xsd__string> texts_;
};

}  // namespace

std::unique_ptr<VixVMConfigSpec> MakeSettingChange(const MachineSettingChange& change) {
  return std::make_unique<SettingChangeSpec>(change);
}

}  // namespace VirtualWareRaw
