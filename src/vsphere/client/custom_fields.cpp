// The custom fields of a vCenter: the string fields of virtual machines (or
// of every kind of object) that the layer attaches to machines.

#include <algorithm>

#include "vsphere/client/vix_client_impl.h"
#include "vsphere/connection/calls/host_calls.h"
#include "vsphere/connection/calls/machine_calls.h"
#include "vsphere/connection/vix_error.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/connection/vix_supp.h"
#include "vsphere/conversion/host_client/server_settings.h"
#include "vsphere/conversion/inventory_names.h"
#include "vsphere/conversion/service_content.h"
#include "vsphere/vocabulary/vsphere_names.h"

namespace VirtualWareRaw {
namespace {

// Creates, removes, lists and sets a vCenter's custom fields through the current connection.
// Listing and removal both start from ReadFields and pass every definition through this filter, so
// a field of another type, or one bound to another kind of object, is neither reported nor
// deleted. A field with no object type counts as a match. Creating a field and setting a value go
// to the server without that lookup.
bool IsMachineStringField(const CustomFieldDefinition& field) {
  return field.type == "string" && (!field.managedObjectType || *field.managedObjectType == TypeNames::kVirtualMachine);
}

// The manager's "field" list; the property error when it is missing.
std::vector<CustomFieldDefinition> ReadFields(VixSupp& supp) {
  const std::optional<ManagedObjectReference> manager = ServiceContentManager(supp, ServiceManager::CustomFields);
  const std::string managerId = manager ? manager->Id() : std::string();
  std::optional<std::vector<CustomFieldDefinition>> fields;
  if (manager) fields = CustomFieldDefsValue(supp.GetDynamicProperty(*manager, CustomFieldNames::kField));
  // A missing manager and an unreadable list both end here, the first with an empty object id. A
  // list that was read but is empty passes, so callers can tell "no fields" from "could not read".
  if (!fields) throw MakePropertyError(COMMON_ERROR_LOCATION, managerId, CustomFieldNames::kField);
  return std::move(*fields);
}

}  // namespace

void VixClientImpl::CreateCustomField(const std::string& name) {
  Calls::AddCustomFieldDef(*provider_->GetSupp(), name,
                           CallError(COMMON_ERROR_LOCATION, [](const Common::Error& cause) {
                             // A name clash gets its own code, so a caller can tell an existing
                             // field from any other failure to create one.
                             return IsDuplicateNameFault(cause) ? kDuplicateNameErrorCode : kCreateObjectErrorCode;
                           }));
}

void VixClientImpl::RemoveCustomFields(const std::vector<std::string>& names) {
  const std::shared_ptr<VixSupp> supp = provider_->GetSupp();
  // The list is complete before the first removal, so deleting fields does not disturb the loop.
  for (const CustomFieldDefinition& field : ReadFields(*supp)) {
    if (!IsMachineStringField(field)) continue;
    // Names must match exactly, including case. A requested name that has no field is passed over
    // without an error.
    if (std::find(names.begin(), names.end(), field.name) == names.end()) continue;
    Calls::RemoveCustomFieldDef(*supp, field.key, CallError(COMMON_ERROR_LOCATION, kRemoveObjectErrorCode));
  }
}

void VixClientImpl::EnumCustomFields(std::vector<CustomField>& fields) {
  const std::shared_ptr<VixSupp> supp = provider_->GetSupp();
  std::vector<CustomField> found;
  for (const CustomFieldDefinition& field : ReadFields(*supp)) {
    if (IsMachineStringField(field)) found.push_back({field.key, Utf8ToWide(field.name)});
  }
  // Assigned last, so a failed read leaves the caller's list as it was.
  fields = std::move(found);
}

void VixClientImpl::SetCustomValue(const std::string& vmId, const std::string& key, const std::string& value) {
  Calls::SetCustomValue(*provider_->GetSupp(), vmId, key, value,
                        CallError(COMMON_ERROR_LOCATION, kCustomValueErrorCode));
}

}  // namespace VirtualWareRaw
