/*
 * Turns one gSOAP reply value into a standard C++ value. The conversions ask ValueAs for a view of
 * the value as one concrete type and answer nullopt when that view is null, so a caller can tell a
 * missing value from an empty or zero one. The results hold copies, which stay usable after the
 * session frees its reply memory.
 */
#include "vsphere/conversion/reply_values.h"

#include "soapH.h"
#include "vsphere/connection/value_as.h"

namespace VirtualWareRaw {

using detail::ValueAs;

std::optional<std::string> TextValue(ReplyValue value) {
  const auto* text = ValueAs<xsd__string>(value);
  if (text == nullptr) return std::nullopt;
  return text->__item;
}

std::optional<std::int64_t> LongValue(ReplyValue value) {
  const auto* number = ValueAs<xsd__long>(value);
  if (number == nullptr) return std::nullopt;
  return number->__item;
}

std::optional<std::int32_t> ShortValue(ReplyValue value) {
  const auto* number = ValueAs<xsd__short>(value);
  if (number == nullptr) return std::nullopt;
  return number->__item;
}

std::optional<bool> BooleanValue(ReplyValue value) {
  const auto* flag = ValueAs<xsd__boolean>(value);
  if (flag == nullptr) return std::nullopt;
  return flag->__item;
}

std::optional<ManagedObjectReference> ReferenceValue(ReplyValue value) {
  const auto* reference = ValueAs<ns1__ManagedObjectReference>(value);
  if (reference == nullptr) return std::nullopt;
  return ManagedObjectReference(reference->type, reference->__item);
}

std::optional<std::vector<std::string>> ReferenceIdsValue(ReplyValue value) {
  const auto* references = ValueAs<ns1__ArrayOfManagedObjectReference>(value);
  // Nullopt means there was no such list; a list without entries gives an empty vector instead.
  if (references == nullptr) return std::nullopt;
  std::vector<std::string> ids;
  for (const ns1__ManagedObjectReference* reference : references->ManagedObjectReference) {
    // Skipping entries means that an index in the result need not match the position in the
    // reply's list.
    if (reference != nullptr) ids.push_back(reference->__item);
  }
  return ids;
}

std::optional<std::vector<std::string>> TextsValue(ReplyValue value) {
  const auto* texts = ValueAs<ns1__ArrayOfString>(value);
  if (texts == nullptr) return std::nullopt;
  return texts->string;
}

}  // namespace VirtualWareRaw
