/*
 * Converts replies into ServerResponse records and renders them for the log. Rendering parses the
 * body, masks the listed members in the parsed copy and lays that out again, so the record itself
 * keeps its real values. ParseJsonOrNull gives null in place of an error, and on null the
 * formatter uses the body as received.
 */
#include "cloud/device_flow/server_response.h"

#include "cloud/json/json_reading.h"
#include "platform/system/hidden_value.h"

namespace RegistrationRestApi {
namespace {

// Members of token replies that must never reach a log.
constexpr const char* kSecretMembers[] = {"access_token", "refresh_token", "id_token", "device_code"};

// A listed member is replaced whole, whatever its type; other members are searched further, so one
// nested in objects or arrays is found too. Names must match exactly.
void MaskSecrets(picojson::value& value) {
  if (value.is<picojson::object>()) {
    for (auto& [name, member] : value.get<picojson::object>()) {
      bool secret = false;
      for (const char* secretName : kSecretMembers) secret = secret || name == secretName;
      if (secret) {
        member = picojson::value(std::string(Platform::kHiddenValue));
      } else {
        MaskSecrets(member);
      }
    }
  } else if (value.is<picojson::array>()) {
    for (picojson::value& item : value.get<picojson::array>()) MaskSecrets(item);
  }
}

// Pretty form with three blanks per level (picojson indents by two).
std::string Styled(const picojson::value& value) {
  const std::string text = value.serialize(true);
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    out += text[i];
    if (text[i++] != '\n') continue;
    std::size_t blanks = 0;
    while (i < text.size() && text[i] == ' ') ++blanks, ++i;
    // Two levels deep picojson writes 4 blanks, and 4 / 2 * 3 gives 6. Line feeds inside strings
    // are escaped, so only the layout is touched.
    out.append(blanks / picojson::INDENT_WIDTH * 3, ' ');
  }
  return out;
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
    // Stops before the number can overflow: "12345678;x" ends with status 1234567, and "x" is
    // still the body.
    if (status > 999999) break;
  }
  return {static_cast<std::int32_t>(status), text.substr(separator + 1)};
}

picojson::value ParseJsonOrNull(const std::string& text) {
  picojson::value value;
  std::string error;
  if (text.empty() || !CloudJson::Parse(text, value, error)) return picojson::value();
  return value;
}

std::string FormatServerResponse(const ServerResponse& response) {
  std::string text = response.status != 0 ? std::to_string(response.status) + "\n" : std::string();
  picojson::value json = ParseJsonOrNull(response.body);
  if (json.is<picojson::null>()) return text + response.body;
  MaskSecrets(json);
  return text + Styled(json);
}

}  // namespace RegistrationRestApi
