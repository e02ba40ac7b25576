#pragma once

// A vCenter's custom field definitions and roles as plain records.

#include <optional>
#include <vector>

#include "vsphere/conversion/reply_values.h"
#include "vsphere/records/server_records.h"

namespace VirtualWareRaw {

// The custom fields manager's "field" value, null entries left out.
std::optional<std::vector<CustomFieldDefinition>> CustomFieldDefsValue(ReplyValue value);
// The authorization manager's "roleList" value, null entries left out.
std::optional<std::vector<RoleDefinition>> RoleListValue(ReplyValue value);

}  // namespace VirtualWareRaw
