/*
 * Keeps a gSOAP configuration spec by value, so that callers edit it in place through GetSpec
 * while add specs write their device changes into the same object. Both factories end in the same
 * class: one starts with everything empty, the other from a copy of a given spec.
 */
#include "vsphere/vm/config/vix_vm_config_spec.h"

#include <utility>

#include "soapH.h"

namespace VirtualWareRaw {
namespace {

class VixVMConfigSpecImpl final : public VixVMConfigSpec {
 public:
  VixVMConfigSpecImpl() = default;
  VixVMConfigSpecImpl(std::shared_ptr<VixSupp> session, const ns1__VirtualMachineConfigSpec& spec,
                      std::vector<ns1__OvfFileItem*> fileItems)
      : session_(std::move(session)), spec_(spec), fileItems_(std::move(fileItems)) {}

  ns1__VirtualMachineConfigSpec* GetSpec() override { return &spec_; }

  // Matching is case-sensitive and the list order decides; null entries are skipped, and an empty
  // text matches the first item that is not null.
  ns1__OvfFileItem* FindFileItem(const std::string& text) override {
    for (ns1__OvfFileItem* item : fileItems_)
      if (item != nullptr && item->path.find(text) != std::string::npos) return item;
    return nullptr;
  }

  void AddDevice(std::shared_ptr<VixAddDeviceSpec> device) override {
    // Stored first, then applied through back(), because the parameter is empty after the move.
    devices_.push_back(std::move(device));
    devices_.back()->AddToConfigSpec(spec_);
  }

 private:
  // Declared first and so destroyed last, after the spec and the add specs.
  std::shared_ptr<VixSupp> session_;
  ns1__VirtualMachineConfigSpec spec_;
  // The list is a copy, but the items are not owned and are not deleted here.
  std::vector<ns1__OvfFileItem*> fileItems_;
  std::vector<std::shared_ptr<VixAddDeviceSpec>> devices_;
};

}  // namespace

std::unique_ptr<VixVMConfigSpec> CreateVixVMConfigSpec() { return std::make_unique<VixVMConfigSpecImpl>(); }

std::unique_ptr<VixVMConfigSpec> CreateVixVMConfigSpec(std::shared_ptr<VixSupp> session,
                                                       const ns1__VirtualMachineConfigSpec* spec,
                                                       const std::vector<ns1__OvfFileItem*>& fileItems) {
  // A null spec counts as an empty one; the session and the file items are kept all the same.
  if (spec == nullptr) return std::make_unique<VixVMConfigSpecImpl>(std::move(session), ns1__VirtualMachineConfigSpec(), fileItems);
  return std::make_unique<VixVMConfigSpecImpl>(std::move(session), *spec, fileItems);
}

}  // namespace VirtualWareRaw
