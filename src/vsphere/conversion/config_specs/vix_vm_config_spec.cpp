#include "vsphere/conversion/config_specs/vix_vm_config_spec.h"

#include <sstream>
#include <utility>

#include "soapH.h"

namespace VirtualWareRaw {
namespace {

struct OwnedSoapContextDeleter {
  void operator()(soap* context) const {
    soap_destroy(context);
    soap_end(context);
    soap_free(context);
  }
};
using OwnedSoapContext = std::unique_ptr<soap, OwnedSoapContextDeleter>;

// The binding has no duplicating functions: writing the object out and
// reading it back into `copy` is its deep copy, every pointer then owned by
// `context`. Polymorphic members keep their types through xsi:type.
template <class T>
bool CopyImportObjectInto(soap* context, const T& source, T& copy) {
  std::stringstream buffer;
  context->os = &buffer;
  source.soap_serialize(context);
  bool copied = soap_begin_send(context) == SOAP_OK && source.soap_put(context, "ns1:copy", "") == SOAP_OK &&
                soap_end_send(context) == SOAP_OK;
  context->os = nullptr;
  if (!copied) return false;
  context->is = &buffer;
  copied = soap_begin_recv(context) == SOAP_OK && copy.soap_get(context, nullptr, nullptr) != nullptr &&
           soap_end_recv(context) == SOAP_OK;
  context->is = nullptr;
  return copied;
}

class VixVMConfigSpecImpl final : public VixVMConfigSpec {
 public:
  VixVMConfigSpecImpl() = default;
  // `context` owns everything the configuration and the items point to.
  VixVMConfigSpecImpl(OwnedSoapContext context, const ns1__VirtualMachineConfigSpec& spec,
                      std::vector<ns1__OvfFileItem*> fileItems)
      : context_(std::move(context)), spec_(spec), fileItems_(std::move(fileItems)) {}

  ns1__VirtualMachineConfigSpec* GetSpec() override { return &spec_; }

  ns1__OvfFileItem* FindFileItem(const std::string& text) override {
    for (ns1__OvfFileItem* item : fileItems_)
      if (item->path.find(text) != std::string::npos) return item;
    return nullptr;
  }

  void AddDevice(std::shared_ptr<VixAddDeviceSpec> device) override {
    devices_.push_back(std::move(device));
    devices_.back()->AddToConfigSpec(spec_);
  }

 private:
  // Declared first: freed after everything that points into it.
  OwnedSoapContext context_;
  ns1__VirtualMachineConfigSpec spec_;
  std::vector<ns1__OvfFileItem*> fileItems_;
  std::vector<std::shared_ptr<VixAddDeviceSpec>> devices_;
};

}  // namespace

std::unique_ptr<VixVMConfigSpec> CreateVixVMConfigSpec() { return std::make_unique<VixVMConfigSpecImpl>(); }

bool HasDeviceChanges(VixVMConfigSpec& config) { return !config.GetSpec()->deviceChange.empty(); }

std::unique_ptr<VixVMConfigSpec> CreateVixVMConfigSpec(const ns1__VirtualMachineConfigSpec* spec,
                                                       const std::vector<ns1__OvfFileItem*>& fileItems) {
  // Tree mode: an object the source shares between two places is copied
  // twice rather than written as a reference.
  OwnedSoapContext context(soap_new1(SOAP_C_UTFSTRING | SOAP_XML_TREE));
  if (!context) return nullptr;
  ns1__VirtualMachineConfigSpec* configCopy = soap_new_ns1__VirtualMachineConfigSpec(context.get());
  if (configCopy == nullptr || (spec != nullptr && !CopyImportObjectInto(context.get(), *spec, *configCopy))) return nullptr;
  std::vector<ns1__OvfFileItem*> itemCopies;
  for (const ns1__OvfFileItem* item : fileItems) {
    if (item == nullptr) continue;
    ns1__OvfFileItem* itemCopy = soap_new_ns1__OvfFileItem(context.get());
    if (itemCopy == nullptr || !CopyImportObjectInto(context.get(), *item, *itemCopy)) return nullptr;
    itemCopies.push_back(itemCopy);
  }
  return std::make_unique<VixVMConfigSpecImpl>(std::move(context), *configCopy, std::move(itemCopies));
}

}  // namespace VirtualWareRaw
