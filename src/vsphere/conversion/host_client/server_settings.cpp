/*
 * Copies custom field definitions and roles out of typed reply values. A value of the wrong type
 * gives none, while a list without entries gives an empty vector, so callers can tell the two
 * apart.
 */
#include "vsphere/conversion/host_client/server_settings.h"

#include "soapH.h"
#include "vsphere/connection/value_as.h"

namespace VirtualWareRaw {

std::optional<std::vector<CustomFieldDefinition>> CustomFieldDefsValue(ReplyValue value) {
  const auto* fields = detail::ValueAs<ns1__ArrayOfCustomFieldDef>(value);
  if (fields == nullptr) return std::nullopt;
  std::vector<CustomFieldDefinition> definitions;
  for (const ns1__CustomFieldDef* field : fields->CustomFieldDef) {
    if (field == nullptr) continue;
    CustomFieldDefinition& definition = definitions.emplace_back();
    definition.key = field->key;
    definition.name = field->name;
    definition.type = field->type;
    // The object type is optional in the reply; without it the record's field keeps its initial
    // state.
    if (field->managedObjectType != nullptr) definition.managedObjectType = *field->managedObjectType;
  }
  return definitions;
}

std::optional<std::vector<RoleDefinition>> RoleListValue(ReplyValue value) {
  const auto* list = detail::ValueAs<ns1__ArrayOfAuthorizationRole>(value);
  if (list == nullptr) return std::nullopt;
  std::vector<RoleDefinition> roles;
  for (const ns1__AuthorizationRole* role : list->AuthorizationRole) {
    // A role is reduced to its id and its list of privileges.
    if (role != nullptr) roles.push_back({role->roleId, role->privilege});
  }
  return roles;
}

}  // namespace VirtualWareRaw
