#include "cloud/protection/protection_client.h"

#include "cloud/json/json_reading.h"
#include "cloud/protection/password_hash.h"
#include "cloud/protection/protection_errors.h"
#include "cloud/transport/client_limits.h"
#include "core/i18n/catalog.h"
#include "core/strings/format.h"
#include "core/strings/text_conversion.h"
#include "net/http/transport_factory.h"

namespace AntiTamperProtection {
namespace {

constexpr int kRequestTimeoutSeconds = 20;

// The member of a 2xx JSON reply as a boolean; the errors of the module otherwise.
bool BooleanMember(const Http::TransportResult& result, const char* name) {
  const std::string body(result.body.begin(), result.body.end());
  if (result.status < 200 || result.status > 299) {
    throw kReplyErrorKind.Make(COMMON_ERROR_LOCATION, kConnectFailed,
                               {Common::GetLocalizedString(Common::Msg::AntiTamperConnectFailed),
                                static_cast<std::int64_t>(result.status), body.c_str()});
  }
  picojson::value reply;
  std::string message;
  if (!CloudJson::Parse(body, reply, message)) {
    const std::wstring text = Common::Format(
        std::wstring(Common::GetLocalizedString(Common::Msg::AntiTamperJsonParseFailed)), Common::Utf8ToWString(message));
    throw Common::Error(COMMON_ERROR_LOCATION, kJsonParseFailed, text.c_str());
  }
  if (!CloudJson::IsMember(reply, name) || !reply.get(name).is<bool>()) {
    throw kReplyErrorKind.Make(COMMON_ERROR_LOCATION, kUnexpectedResponse,
                               {Common::GetLocalizedString(Common::Msg::AntiTamperUnexpectedResponse),
                                static_cast<std::int64_t>(result.status), body.c_str()});
  }
  return reply.get(name).get<bool>();
}

}  // namespace

RestApiClient::RestApiClient(const Http::Endpoint& service) {
  auto options = std::make_shared<Http::Curl::GlobalOptions>();
  options->SetVerifyHost(0);
  options->SetVerifyPeer(0);
  options->SetTimeout(kRequestTimeoutSeconds);
  CloudTransport::ApplyClientLimits(*options);
  transport_ = Http::Curl::TransportFactory(options).CreateTransport(service, Http::BasicCredentials{});
}

bool RestApiClient::IsPasswordRequired() {
  Http::Request request;
  request.path = "/api/vigilor/v2/uninstall-password-protection/status";
  return BooleanMember(transport_->Get(request), "passwordProtectionEnabled");
}

bool RestApiClient::CheckPassword(const std::wstring& password) {
  picojson::object document;
  document["passwordHash"] = picojson::value(CalculateHash(Core::ConvertToUtf8(password)));
  const std::string body = picojson::value(document).serialize() + "\n";
  Http::Request request;
  request.path = "/api/vigilor/v2/uninstall-password-protection/validate";
  request.headers["Content-Type"] = "application/json";
  request.body.assign(body.begin(), body.end());
  return BooleanMember(transport_->Post(request), "result");
}

std::unique_ptr<Client> CreateClient() { return std::make_unique<RestApiClient>(); }

}  // namespace AntiTamperProtection
