/*
 * Wraps picojson with a size limit and with lookups and conversions in the manner of jsoncpp.
 * Parse fills a value, Member looks inside it, and AsText and AsInt convert what was found. Null
 * passes through Member and converts to an empty text or 0, so an absent member needs no separate
 * test; types that do not fit raise JsonTypeError.
 */
#include "cloud/json/json_reading.h"

#include <cmath>
#include <limits>

namespace CloudJson {

bool Parse(const std::string& text, picojson::value& out, std::string& error) {
  if (text.size() > kMaxReplySize) {
    error = "reply too large";
    return false;
  }
  std::string::const_iterator end = text.end();
  // Failure is read from error alone, so it must be empty on entry. When trailing characters are
  // refused below, out already holds the parsed value.
  std::string::const_iterator stop = picojson::parse(out, text.begin(), end, &error);
  if (!error.empty()) return false;
  // Only white space may follow the value.
  for (auto it = stop; it != end; ++it) {
    if (*it != ' ' && *it != '\t' && *it != '\r' && *it != '\n') {
      error = "extra characters after the JSON value";
      return false;
    }
  }
  return true;
}

// The result refers into value or to the static null, so a found member is valid only while value
// lives unchanged.
const picojson::value& Member(const picojson::value& value, const std::string& name) {
  static const picojson::value kNull;
  if (value.is<picojson::null>()) return kNull;
  if (!value.is<picojson::object>()) throw JsonTypeError("in Json::Value::find(key, end, found): requires objectValue or nullValue");
  const picojson::object& object = value.get<picojson::object>();
  const auto found = object.find(name);
  return found == object.end() ? kNull : found->second;
}

// Unlike Member, this does not raise for a value that is not an object, and it tells a null member
// from an absent one.
bool IsMember(const picojson::value& value, const std::string& name) {
  return value.is<picojson::object>() && value.get<picojson::object>().count(name) != 0;
}

bool IsConvertibleToText(const picojson::value& value) {
  return !value.is<picojson::object>() && !value.is<picojson::array>();
}

std::string AsText(const picojson::value& value) {
  if (value.is<picojson::null>()) return std::string();
  if (value.is<std::string>()) return value.get<std::string>();
  if (value.is<bool>()) return value.get<bool>() ? "true" : "false";
  if (value.is<std::int64_t>()) return std::to_string(value.get<std::int64_t>());
  if (value.is<double>()) return value.to_str();
  throw JsonTypeError("Type is not convertible to string");
}

std::int32_t AsInt(const picojson::value& value) {
  if (value.is<picojson::null>()) return 0;
  if (value.is<bool>()) return value.get<bool>() ? 1 : 0;
  // Tested before double because picojson answers is<double> with true for 64-bit integers too.
  // 3000000000 is out of range and raises; in the double branch 2.9 is cut to 2.
  if (value.is<std::int64_t>()) {
    const std::int64_t number = value.get<std::int64_t>();
    if (number >= std::numeric_limits<std::int32_t>::min() && number <= std::numeric_limits<std::int32_t>::max()) {
      return static_cast<std::int32_t>(number);
    }
  } else if (value.is<double>()) {
    const double number = value.get<double>();
    if (std::isfinite(number) && number >= std::numeric_limits<std::int32_t>::min() &&
        number <= std::numeric_limits<std::int32_t>::max()) {
      return static_cast<std::int32_t>(number);
    }
  }
  throw JsonTypeError("Value is not convertible to Int");
}

}  // namespace CloudJson
