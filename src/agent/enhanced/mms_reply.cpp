#include "agent/enhanced/mms_reply.h"

#include "agent/enhanced/enhanced_security.h"
#include "core/error/error_kind.h"

namespace EnhancedSecurity {
namespace {

constexpr Common::ErrorKind kMmsKind{true, "WANA", "request,code,response,$module"};
constexpr Common::ErrorKind kJsonKind{true, "A", "$module"};

}  // namespace

picojson::value ParseMmsReply(const std::string& body) {
  if (body.empty()) return picojson::value();
  picojson::value value;
  const std::string error = picojson::parse(value, body);
  if (!error.empty()) throw kJsonKind.Make(COMMON_ERROR_LOCATION, kJsonReadError, {error});
  return value;
}

std::optional<bool> AsBool(const picojson::value& value) {
  if (value.is<bool>()) return value.get<bool>();
  if (value.is<std::int64_t>()) return value.get<std::int64_t>() != 0;
  if (value.is<double>()) return value.get<double>() != 0;
  if (value.is<picojson::null>()) return false;
  return std::nullopt;
}

std::optional<std::string> AsText(const picojson::value& value) {
  if (value.is<std::string>()) return value.get<std::string>();
  if (value.is<picojson::null>()) return std::string();
  if (value.is<bool>() || value.is<std::int64_t>() || value.is<double>()) return value.to_str();
  return std::nullopt;
}

Common::Error MmsError(std::uint32_t code, const std::wstring& text, const std::string& path, std::int32_t status,
                       const std::string& body) {
  return kMmsKind.Make(COMMON_ERROR_LOCATION, code, {text, path, status, body});
}

}  // namespace EnhancedSecurity
