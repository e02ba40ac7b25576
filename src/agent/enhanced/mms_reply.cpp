/*
 * Turns the management service's reply bodies into JSON values and builds the errors that describe
 * a failed exchange.
 */
#include "agent/enhanced/mms_reply.h"

#include "agent/enhanced/enhanced_security.h"
#include "core/error/error_kind.h"

namespace EnhancedSecurity {
namespace {

constexpr Common::ErrorKind kMmsKind{true, "WANA", "request,code,response,$module"};
// Lets callers compare with kJsonReadError although the code is raised by the shared reader.
static_assert(kJsonReadError == RestJson::kReplyNotJson);

}  // namespace

Json::Value ParseMmsReply(const std::string& body) {
  if (body.empty()) return Json::Value();
  return RestJson::ReadReply(body);
}

Common::Error MmsError(std::uint32_t code, const std::wstring& text, const std::string& path, std::int32_t status,
                       const std::string& body) {
  // The values after the text follow the order of the field names in kMmsKind.
  return kMmsKind.Make(COMMON_ERROR_LOCATION, code, {text, path, status, body});
}

}  // namespace EnhancedSecurity
