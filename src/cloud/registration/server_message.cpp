/*
 * Falls through a fixed order of sources for the user's message, returning as soon as one applies,
 * so each later step can rely on the reply being a JSON object. The nested errors are searched
 * last.
 */
#include "cloud/registration/server_message.h"

#include "cloud/device_flow/server_response.h"
#include "core/strings/text_conversion.h"

namespace OrvaInstaller {
namespace {

constexpr int kMaxSubErrorDepth = 64;

// A member read as text; a member of another kind reads as empty.
std::string TextOf(const Json::Value& object, const char* name) {
  // The convertibility test keeps asString from throwing on an array or object. Numbers and
  // booleans do convert, so 42 reads as "42".
  const Json::Value& member = object[name];
  return member.isConvertibleTo(Json::stringValue) && !member.isNull() ? member.asString() : std::string();
}

// Returns a reference into `origin`, which must outlive it. Without a nested object the result is
// `origin` itself, so its own "text" is used.
const Json::Value& FindInnermostSubError(const Json::Value& origin) {
  const Json::Value* current = &origin;
  for (int depth = 0; depth < kMaxSubErrorDepth; ++depth) {
    if (!current->isObject() || !current->isMember("suberror")) break;
    const Json::Value& next = (*current)["suberror"];
    if (!next.isObject()) break;
    current = &next;
  }
  return *current;
}

}  // namespace

std::wstring ExtractServerMessage(std::int32_t status, const std::string& body) {
  if (status == 500) return std::wstring();
  const Json::Value reply = RegistrationRestApi::ParseJsonOrNull(body);
  if (!reply.isObject()) return Common::Utf8ToWString(body);
  const std::string description = TextOf(reply, "error_description");
  if (!description.empty()) return Common::Utf8ToWString(description);
  const Json::Value& origin = reply["origin"];
  if (!origin.isObject()) return std::wstring();
  return Common::Utf8ToWString(TextOf(FindInnermostSubError(origin), "text"));
}

}  // namespace OrvaInstaller
