#pragma once

// Values of server replies (a property's value, a task's result) as plain
// values: none when the reply has no value or one of another type. The
// object layer hands a ReplyValue from the session to these conversions
// without looking into it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vsphere/records/managed_object_reference.h"

class xsd__anyType;

namespace VirtualWareRaw {

// Lives in the session's context until its next PurgeMemory.
using ReplyValue = const xsd__anyType*;

std::optional<std::string> TextValue(ReplyValue value);
std::optional<std::int64_t> LongValue(ReplyValue value);
std::optional<std::int32_t> ShortValue(ReplyValue value);
std::optional<bool> BooleanValue(ReplyValue value);
// A copy of the reference, which outlives the reply.
std::optional<ManagedObjectReference> ReferenceValue(ReplyValue value);
// The ids of a list of references in list order, null entries left out.
std::optional<std::vector<std::string>> ReferenceIdsValue(ReplyValue value);
// The texts of a list of texts, in list order.
std::optional<std::vector<std::string>> TextsValue(ReplyValue value);

}  // namespace VirtualWareRaw
