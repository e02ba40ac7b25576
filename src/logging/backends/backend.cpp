/*
 * Holds the shared behaviour of the channel back ends: level filtering, named properties, links,
 * flags and the message prefix. Derived classes fill the property table through the Add functions,
 * and GetProperty and SetProperty look there first and then in the free-form map. Stored
 * properties are read and written in place through a pointer, computed ones go through their
 * accessor and constants sit in the descriptor. Nothing here takes the lock, so callers that
 * change links, properties or the prefix must keep other threads out.
 */
#include "logging/backends/backend.h"

#include <algorithm>
#include <cstring>

#include "logging/config/name_template.h"
#include "logging/config/names.h"

namespace Logging {

bool Backend::IsFiltered(const LogRecord& record) const {
  const ChannelConfig& config = GetConfig();
  return !config.enabled || record.GetLevel() < config.level;
}

std::int32_t Backend::ReadLog(std::int32_t, std::string&, std::int32_t) { return LOGGING_RC_NOT_SUPPORTED; }

std::int32_t Backend::MakeSubChannelName(const char*, const char*, std::string&) {
  return LOGGING_RC_UNSUPPORTED_BACKEND_TYPE;
}

void Backend::ListProperties(std::vector<std::string>& names, bool freeForm) const {
  names.clear();
  if (freeForm) {
    for (const auto& entry : freeForm_) names.push_back(entry.first);
  } else {
    for (const PropertyDescriptor& property : properties_) names.emplace_back(property.name);
  }
}

// Names are compared case-sensitively and the first match wins. The pointer refers into
// properties_, so it must not be kept across a change of the table.
const PropertyDescriptor* Backend::FindProperty(const char* name) const {
  for (const PropertyDescriptor& property : properties_) {
    if (std::strcmp(property.name, name) == 0) return &property;
  }
  return nullptr;
}

std::int32_t Backend::GetProperty(const char* name, std::string& value) {
  if (name == nullptr) return LOGGING_RC_INVALID_PARAM;
  const PropertyDescriptor* property = FindProperty(name);
  if (property == nullptr) {
    const auto it = freeForm_.find(name);
    if (it == freeForm_.end()) return LOGGING_RC_NO_SUCH_PROPERTY;
    value = it->second;
    return LOGGING_RC_NOERROR;
  }
  PropertyValue computed;
  // The accessor is asked only when there is no storage, and its error leaves value unchanged.
  if (property->storage == nullptr && property->accessor) {
    const std::int32_t result = property->accessor(computed, true);
    if (result != LOGGING_RC_NOERROR) return result;
  }
  switch (property->type) {
    case PropertyType::String:
      value = property->storage ? *static_cast<const std::string*>(property->storage) : computed.text;
      return LOGGING_RC_NOERROR;
    case PropertyType::DWord: {
      // Storage comes first, then the accessor, then the constant. A constant of 5 reads as "5".
      std::uint32_t number = property->constant;
      if (property->storage) {
        number = *static_cast<const std::uint32_t*>(property->storage);
      } else if (property->accessor) {
        number = computed.number;
      }
      value = std::to_string(number);
      return LOGGING_RC_NOERROR;
    }
    case PropertyType::Bool: {
      bool flag = property->constant != 0;
      if (property->storage) {
        flag = *static_cast<const bool*>(property->storage);
      } else if (property->accessor) {
        flag = computed.number != 0;
      }
      value.assign(1, flag ? '1' : '0');
      return LOGGING_RC_NOERROR;
    }
  }
  SAFE_ASSERT(!"invalid property type");
  return LOGGING_RC_INTERNAL;
}

// value is written only on success. A bool property reads as 0 or 1, and a string one works when
// its text parses as a number.
std::int32_t Backend::GetDWordProperty(const char* name, std::uint32_t& value) {
  std::string text;
  const std::int32_t result = GetProperty(name, text);
  if (result != LOGGING_RC_NOERROR) return result;
  std::uint32_t number = 0;
  if (!ParseNumber(text, number)) return LOGGING_RC_PROPERTY_TYPE_MISMATCH;
  value = number;
  return LOGGING_RC_NOERROR;
}

std::int32_t Backend::SetProperty(const char* name, const char* value) {
  if (name == nullptr || *name == '\0') return LOGGING_RC_INVALID_PARAM;
  const std::string text = value ? value : "";
  const PropertyDescriptor* property = FindProperty(name);
  if (property == nullptr) {
    // Setting an unknown name to null or an empty text deletes its free-form entry; deleting one
    // that does not exist is reported.
    if (text.empty()) return freeForm_.erase(name) ? LOGGING_RC_NOERROR : LOGGING_RC_NO_SUCH_PROPERTY;
    std::uint32_t number = 0;
    // Parsed only as a check: the entry keeps the text as given, not a normalised number.
    if (!ParseNumber(text, number)) return LOGGING_RC_PROPERTY_TYPE_MISMATCH;
    freeForm_[name] = text;
    return LOGGING_RC_NOERROR;
  }
  if (property->readOnly) return LOGGING_RC_READ_ONLY;
  PropertyValue update;
  if (property->type == PropertyType::String) {
    if (property->storage) {
      *static_cast<std::string*>(property->storage) = text;
      return LOGGING_RC_NOERROR;
    }
    update.text = text;
  } else {
    if (!ParseNumber(text, update.number)) return LOGGING_RC_PROPERTY_TYPE_MISMATCH;
    if (property->storage && property->type == PropertyType::DWord) {
      *static_cast<std::uint32_t*>(property->storage) = update.number;
      return LOGGING_RC_NOERROR;
    }
    // Any non-zero number stores true, so 7 reads back as "1".
    if (property->storage) {
      *static_cast<bool*>(property->storage) = update.number != 0;
      return LOGGING_RC_NOERROR;
    }
  }
  return property->accessor ? property->accessor(update, false) : LOGGING_RC_READ_ONLY;
}

std::int32_t Backend::AddLink(const std::string& channel) {
  if (std::find(links_.begin(), links_.end(), channel) != links_.end()) {
    return LOGGING_RC_CHANNEL_DOES_NOT_EXIST;
  }
  links_.push_back(channel);
  return LOGGING_RC_NOERROR;
}

std::int32_t Backend::RemoveLink(const std::string& channel) {
  const auto it = std::find(links_.begin(), links_.end(), channel);
  if (it == links_.end()) return LOGGING_RC_CHANNEL_DOES_NOT_EXIST;
  links_.erase(it);
  return LOGGING_RC_NOERROR;
}

std::uint32_t Backend::GetEffectiveFlags() const {
  // Own flags are added after the mask, so a configuration cannot switch them off.
  return (GetConfig().flags & OF_CONFIGURABLE_MASK) | ownFlags_;
}

void Backend::AddStoredProperty(const char* name, bool readOnly, std::uint32_t& storage) {
  // The descriptor keeps only the address, so the storage must live as long as the table; the type
  // must match it, since reads and writes cast by type.
  AddProperty({name, readOnly, PropertyType::DWord, &storage, nullptr, 0});
}

void Backend::AddStoredProperty(const char* name, bool readOnly, bool& storage) {
  AddProperty({name, readOnly, PropertyType::Bool, &storage, nullptr, 0});
}

void Backend::AddStoredProperty(const char* name, bool readOnly, std::string& storage) {
  AddProperty({name, readOnly, PropertyType::String, &storage, nullptr, 0});
}

void Backend::AddComputedProperty(const char* name, PropertyType type, PropertyAccessor accessor) {
  AddProperty({name, true, type, nullptr, std::move(accessor), 0});
}

void Backend::AddConstantProperty(const char* name, std::uint32_t value) {
  AddProperty({name, true, PropertyType::DWord, nullptr, nullptr, value});
}

const char* Backend::MessagePrefix() const {
  const std::string& prefix = GetConfig().msgprefix;
  return prefix.empty() ? nullptr : prefix.c_str();
}

// Rewrites the prefix in the configuration itself, so it must run after the configuration is
// assigned and before records are formatted.
void Backend::PreparePrefix() {
  std::string& prefix = GetConfig().msgprefix;
  std::uint32_t perRecord = 0;
  if (!prefix.empty()) prefix = ExpandNameTemplate(prefix, PLACEHOLDER_PID | PLACEHOLDER_PNAME, nullptr, &perRecord);
  // An empty prefix also counts as literal. The flag is cleared in the other case because a new
  // configuration may follow a literal one.
  if (perRecord == 0) {
    ownFlags_ |= OF_LITERAL_PREFIX;
  } else {
    ownFlags_ &= ~OF_LITERAL_PREFIX;
  }
}

}  // namespace Logging
