#include "cloud/device_flow/server_response.h"

#include "platform/system/hidden_value.h"

namespace RegistrationRestApi {
namespace {

// Members of token replies that must never reach a log.
constexpr const char* kSecretMembers[] = {"access_token", "refresh_token", "id_token", "device_code"};

void MaskSecrets(Json::Value& value) {
  if (!value.isObject() && !value.isArray()) return;
  for (auto member = value.begin(); member != value.end(); ++member) {
    bool secret = false;
    if (value.isObject()) {
      for (const char* secretName : kSecretMembers) secret = secret || member.name() == secretName;
    }
    if (secret) {
      *member = Platform::kHiddenValue;
    } else {
      MaskSecrets(*member);
    }
  }
}

}  // namespace

ServerResponse ToServerResponse(const Http::TransportResult& result) {
  return {result.status, std::string(result.body.begin(), result.body.end())};
}

ServerResponse ParseRawResponse(const std::string& text) {
  const std::size_t separator = text.find(';');
  if (separator == std::string::npos) return {0, text};
  std::uint32_t status = 0;
  for (std::size_t i = 0; i < separator && text[i] >= '0' && text[i] <= '9'; ++i) {
    status = status * 10 + static_cast<std::uint32_t>(text[i] - '0');
    if (status > 999999) break;
  }
  return {static_cast<std::int32_t>(status), text.substr(separator + 1)};
}

Json::Value ParseJsonOrNull(const std::string& text) {
  Json::Value value;
  std::string messages;
  if (text.empty() || !RestJson::Parse(text, value, messages)) return Json::Value();
  return value;
}

std::string FormatServerResponse(const ServerResponse& response) {
  std::string text = response.status != 0 ? std::to_string(response.status) + "\n" : std::string();
  Json::Value json = ParseJsonOrNull(response.body);
  if (json.isNull()) return text + response.body;
  MaskSecrets(json);
  return text + RestJson::Styled(json);
}

}  // namespace RegistrationRestApi
