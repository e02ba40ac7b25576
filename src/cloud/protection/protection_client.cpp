/*
 * Puts two questions to the protection service, each as one REST request over a transport that the
 * constructor creates. Both replies go through BooleanMember, which yields the one boolean asked
 * for or raises an error of this module. Errors raised by the transport itself are not caught here
 * and reach the caller as they are.
 */
#include "cloud/protection/protection_client.h"

#include "cloud/protection/password_hash.h"
#include "cloud/protection/protection_errors.h"
#include "core/i18n/catalog.h"
#include "core/strings/format.h"
#include "core/strings/text_conversion.h"
#include "net/http/transport_factory.h"
#include "net/json/rest_json.h"

namespace AntiTamperProtection {
namespace {

constexpr int kRequestTimeoutSeconds = 20;

// The member of a 2xx JSON reply as a boolean; the errors of the module otherwise.
bool BooleanMember(const Http::TransportResult& result, const char* name) {
  const std::string body(result.body.begin(), result.body.end());
  // The status is judged before the body is parsed, so an error page that is not JSON is reported
  // with its status and text and not as a parse failure.
  if (result.status < 200 || result.status > 299) {
    throw kReplyErrorKind.Make(COMMON_ERROR_LOCATION, kConnectFailed,
                               {Common::GetLocalizedString(Common::Msg::AntiTamperConnectFailed),
                                static_cast<std::int64_t>(result.status), body.c_str()});
  }
  Json::Value parsed;
  std::string messages;
  if (!RestJson::Parse(body, parsed, messages)) {
    const std::wstring text = Common::Format(
        std::wstring(Common::GetLocalizedString(Common::Msg::AntiTamperJsonParseFailed)), Common::Utf8ToWString(messages));
    throw Common::Error(COMMON_ERROR_LOCATION, kJsonParseFailed, text.c_str());
  }
  // Through a const reference, operator[] gives a null value for a missing name instead of adding
  // the member. Null is not a boolean, so a missing member ends in the same error as one of the
  // wrong type.
  const Json::Value& reply = parsed;
  // The object test must come first, because looking up a name in an array or a number is itself
  // an error in JsonCpp.
  if (!reply.isObject() || !reply[name].isBool()) {
    throw kReplyErrorKind.Make(COMMON_ERROR_LOCATION, kUnexpectedResponse,
                               {Common::GetLocalizedString(Common::Msg::AntiTamperUnexpectedResponse),
                                static_cast<std::int64_t>(result.status), body.c_str()});
  }
  return reply[name].asBool();
}

}  // namespace

RestApiClient::RestApiClient(const Http::Endpoint& service) {
  auto options = std::make_shared<Http::Curl::GlobalOptions>();
  options->SetVerifyHost(0);
  options->SetVerifyPeer(0);
  options->SetTimeout(kRequestTimeoutSeconds);
  transport_ = Http::Curl::TransportFactory(options).CreateTransport(service, Http::BasicCredentials{});
}

bool RestApiClient::IsPasswordRequired() {
  Http::Request request;
  request.path = "/api/vigilor/v2/uninstall-password-protection/status";
  return BooleanMember(transport_->Get(request), "passwordProtectionEnabled");
}

bool RestApiClient::CheckPassword(const std::wstring& password) {
  Json::Value document(Json::objectValue);
  // The hash works on bytes, so the wide text is first brought to UTF-8; another encoding would
  // give another hash for non-ASCII passwords.
  document["passwordHash"] = CalculateHash(Core::ConvertToUtf8(password));
  const std::string body = RestJson::Compact(document);
  Http::Request request;
  request.path = "/api/vigilor/v2/uninstall-password-protection/validate";
  request.headers["Content-Type"] = "application/json";
  request.body.assign(body.begin(), body.end());
  return BooleanMember(transport_->Post(request), "result");
}

std::unique_ptr<Client> CreateClient() { return std::make_unique<RestApiClient>(); }

}  // namespace AntiTamperProtection
