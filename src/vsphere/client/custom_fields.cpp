// The custom fields of a vCenter: the string fields of virtual machines (or
// of every kind of object) that the layer attaches to machines.

#include <algorithm>

#include "soapH.h"
#include "vsphere/client/vix_client_impl.h"
#include "vsphere/connection/vim_binding.h"
#include "vsphere/connection/vix_error.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/connection/vix_supp.h"
#include "vsphere/conversion/inventory_names.h"
#include "vsphere/inventory/view_values.h"

namespace VirtualWareRaw {
namespace {

// The operation's error: the session's text of the fault, the call's error as cause.
Common::Error FieldError(const Common::ErrorLocation& location, std::uint32_t code, VixSupp& supp,
                         const Common::Error& cause) {
  const std::wstring text = supp.GetLastFaultText();
  return Common::Error(location, code, text.c_str()).SetCause(cause);
}

bool IsMachineStringField(const ns1__CustomFieldDef& field) {
  return field.type == "string" && (field.managedObjectType == nullptr || *field.managedObjectType == "VirtualMachine");
}

// The manager's "field" list; the property error when it is missing.
const ns1__ArrayOfCustomFieldDef& ReadFields(VixSupp& supp) {
  const ns1__ManagedObjectReference* manager = supp.GetServiceContent().customFieldsManager;
  const std::string managerId = manager != nullptr ? manager->__item : std::string();
  const auto* fields =
      manager != nullptr ? detail::ValueAs<ns1__ArrayOfCustomFieldDef>(supp.GetDynamicProperty(*manager, "field")) : nullptr;
  if (fields == nullptr) throw MakePropertyError(COMMON_ERROR_LOCATION, managerId, "field");
  return *fields;
}

}  // namespace

void VixClientImpl::CreateCustomField(const std::string& name) {
  const std::shared_ptr<VixSupp> supp = provider_->GetSupp();
  ns1__AddCustomFieldDefRequestType request;
  request._USCOREthis = supp->GetServiceContent().customFieldsManager;
  request.name = name;
  _ns1__AddCustomFieldDefResponse response;
  const Common::Error error =
      supp->Call(&VimBindingProxy::AddCustomFieldDef, &request, response, CreateSoapFaultControl(0, 1));
  if (!error.IsSet()) return;
  const bool duplicate = IsFaultNamed(error, "DuplicateName");
  throw FieldError(COMMON_ERROR_LOCATION, duplicate ? kDuplicateNameErrorCode : kCreateObjectErrorCode, *supp, error);
}

void VixClientImpl::RemoveCustomFields(const std::vector<std::string>& names) {
  const std::shared_ptr<VixSupp> supp = provider_->GetSupp();
  for (const ns1__CustomFieldDef* field : ReadFields(*supp).CustomFieldDef) {
    if (field == nullptr || !IsMachineStringField(*field)) continue;
    if (std::find(names.begin(), names.end(), field->name) == names.end()) continue;
    ns1__RemoveCustomFieldDefRequestType request;
    request._USCOREthis = supp->GetServiceContent().customFieldsManager;
    request.key = field->key;
    _ns1__RemoveCustomFieldDefResponse response;
    const Common::Error error =
        supp->Call(&VimBindingProxy::RemoveCustomFieldDef, &request, response, CreateSoapFaultControl(0, 1));
    if (error.IsSet()) throw FieldError(COMMON_ERROR_LOCATION, kRemoveObjectErrorCode, *supp, error);
  }
}

void VixClientImpl::EnumCustomFields(std::vector<CustomField>& fields) {
  const std::shared_ptr<VixSupp> supp = provider_->GetSupp();
  std::vector<CustomField> found;
  for (const ns1__CustomFieldDef* field : ReadFields(*supp).CustomFieldDef) {
    if (field != nullptr && IsMachineStringField(*field)) found.push_back({field->key, Utf8ToWide(field->name)});
  }
  fields = std::move(found);
}

void VixClientImpl::SetCustomValue(const std::string& vmId, const std::string& key, const std::string& value) {
  const std::shared_ptr<VixSupp> supp = provider_->GetSupp();
  ns1__ManagedObjectReference machine = MakeReference("VirtualMachine", vmId);
  ns1__setCustomValueRequestType request;
  request._USCOREthis = &machine;
  request.key = key;
  request.value = value;
  _ns1__setCustomValueResponse response;
  const Common::Error error =
      supp->Call(&VimBindingProxy::setCustomValue, &request, response, CreateSoapFaultControl(0, 1));
  if (error.IsSet()) throw FieldError(COMMON_ERROR_LOCATION, kCustomValueErrorCode, *supp, error);
}

}  // namespace VirtualWareRaw
