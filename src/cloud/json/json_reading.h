#pragma once

// Reading the JSON replies of the cloud and local services with the
// conversions the callers rely on: a missing or null member reads as an empty
// text or 0, a number as its decimal text; an object or array where a text or
// number is expected is a malformed reply (JsonTypeError).

#include <picojson.h>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace CloudJson {

// A member access or conversion on a value of the wrong type.
class JsonTypeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Replies larger than this are refused as malformed.
inline constexpr std::size_t kMaxReplySize = 4 * 1024 * 1024;

// Parses the whole text; false with the parser's message in `error` when it is
// not one JSON value (an empty text included).
bool Parse(const std::string& text, picojson::value& out, std::string& error);

// The member of an object; null when the value is null or lacks it. A value
// that is neither null nor an object raises JsonTypeError.
const picojson::value& Member(const picojson::value& value, const std::string& name);

bool IsMember(const picojson::value& value, const std::string& name);

// Null gives "", a string itself, a number its decimal text, a boolean
// "true" or "false"; an object or array raises JsonTypeError.
std::string AsText(const picojson::value& value);
bool IsConvertibleToText(const picojson::value& value);

// Null gives 0, a boolean 0 or 1, a number its integer value when it fits 32
// bits; anything else raises JsonTypeError.
std::int32_t AsInt(const picojson::value& value);

}  // namespace CloudJson
