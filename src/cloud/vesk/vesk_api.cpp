#include "cloud/vesk/vesk_api.h"

#include "cloud/json/json_reading.h"
#include "agent/text/text_helpers.h"
#include "cloud/transport/client_limits.h"
#include "cloud/vesk/vesk_errors.h"
#include "core/i18n/catalog.h"
#include "core/strings/format.h"
#include "core/strings/text_conversion.h"
#include "net/http/system_ca_certificates.h"
#include "net/http/transport_factory.h"

namespace Vesk {
namespace {

// The public web console the account server expects requests from.
constexpr const char* kOrigin = "https://cloud.orva.example";
constexpr long kTwoFactorCode = 1037;

std::unique_ptr<Http::Transport> MakeTransport(const Http::Endpoint& address, const Http::BasicCredentials& credentials,
                                               const TlsOptions& tls, const std::optional<Network::HttpProxy>& proxy) {
  auto options = std::make_shared<Http::Curl::GlobalOptions>();
  options->SetCaBundlePath(tls.caBundlePath);
  if (tls.machineRoots) options->SetCaDataProvider(&Http::EnumSystemCACertificates);
  options->SetVerifyHost(tls.skipVerification ? 0 : 2);
  options->SetVerifyPeer(tls.skipVerification ? 0 : 1);
  if (proxy) options->SetProxy(proxy->host, proxy->port, proxy->login, proxy->password);
  CloudTransport::ApplyClientLimits(*options);
  Http::Curl::TransportFactory factory(options);
  return factory.CreateTransport(address, credentials);
}

bool IsHttps(const std::string& address) {
  return address.size() >= 8 && Common::Utf8ToWString(address.substr(0, 8)) == L"https://";
}

picojson::value ParseJson(const std::string& body) {
  picojson::value value;
  std::string message;
  if (!CloudJson::Parse(body, value, message)) throw MakeJsonError(COMMON_ERROR_LOCATION, message);
  return value;
}

Common::Error StatusError(std::uint32_t code, std::int32_t status, const std::wstring& text) {
  return kStatusErrorKind.Make(COMMON_ERROR_LOCATION, code, {text.c_str(), static_cast<std::int64_t>(status)});
}

// The text of a 401 reply; JsonTypeError when its error object is malformed.
std::wstring UnauthorizedText(const picojson::value& reply) {
  const picojson::value& error = CloudJson::Member(reply, "error");
  const picojson::value& code = CloudJson::Member(error, "code");
  if (code.is<std::string>()) {
    return Common::Utf8ToWString(code.get<std::string>() + ": " +
                                 CloudJson::AsText(CloudJson::Member(error, "message")));
  }
  if (CloudJson::AsInt(code) == kTwoFactorCode) return Common::GetLocalizedString(Common::Msg::VeskTwoFactorEnabled);
  return Common::GetLocalizedString(Common::Msg::VeskLoginIncorrect);
}

std::string Text(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace

VeskApi::VeskApi(const Http::Endpoint& address, const OrvaInstaller::Credentials& credentials, const TlsOptions& tls,
                 const std::optional<Network::HttpProxy>& proxy) {
  // Basic authentication sends the password readable by anyone on the way.
  if (!credentials.login.empty() && !IsHttps(address.address)) {
    Common::Error error(COMMON_ERROR_LOCATION, 0x624E20, Common::GetLocalizedString(Common::Msg::InternalError));
    error.SetCause(Common::Error::FromAnsiText(COMMON_ERROR_LOCATION, 0x624E20,
                                               "credentials are sent over https only"));
    throw error;
  }
  transport_ = MakeTransport(address, {credentials.login, credentials.password}, tls, proxy);
}

VeskApi::VeskApi(const Http::Endpoint& address, const TlsOptions& tls, const std::optional<Network::HttpProxy>& proxy)
    : transport_(MakeTransport(address, {}, tls, proxy)) {}

VeskApi::~VeskApi() = default;

void VeskApi::CheckResponse(std::int32_t status, const std::string& body) {
  if (status < 400) return;
  switch (status) {
    case 401: {
      const picojson::value reply = ParseJson(body);
      std::wstring text;
      try {
        text = UnauthorizedText(reply);
      } catch (const CloudJson::JsonTypeError& malformed) {
        Common::Error error = MakeUnexpectedResponse(COMMON_ERROR_LOCATION, body);
        error.SetCause(MakeJsonError(COMMON_ERROR_LOCATION, malformed.what()));
        throw error;
      }
      throw StatusError(kUnauthorized, status, text);
    }
    case 403: {
      const std::wstring text = Common::Format(std::wstring(Common::GetLocalizedString(Common::Msg::VeskAccessDenied)),
                                               std::wstring(Common::GetLocalizedString(Common::Msg::VeskAccountDisabled)),
                                               std::wstring(Common::GetLocalizedString(Common::Msg::VeskNoCustomerGroup)),
                                               std::wstring(Common::GetLocalizedString(Common::Msg::VeskNoRightsForServer)));
      throw StatusError(kAccessDenied, status, text);
    }
    case 404:
      throw StatusError(kRequestFailed, status, Common::GetLocalizedString(Common::Msg::VeskNotFound));
    case 423:
      throw StatusError(kAccountDisabled, status, Common::GetLocalizedString(Common::Msg::VeskNotActivated));
    case 503:
      throw StatusError(kRequestFailed, status, Common::GetLocalizedString(Common::Msg::VeskServerUnavailable));
    default:
      throw StatusError(kRequestFailed, status,
                        Common::Format(std::wstring(Common::GetLocalizedString(Common::Msg::VeskUnexpectedStatus)), status));
  }
}

std::string VeskApi::Send(const std::string& path, const std::map<std::string, std::string>& query, bool post) {
  Http::Request request;
  request.path = path;
  request.headers["Origin"] = kOrigin;
  request.query = query;
  const Http::TransportResult result = post ? transport_->Post(request) : transport_->Get(request);
  std::string body = Text(result.body);
  CheckResponse(result.status, body);
  return body;
}

std::string VeskApi::GetRegionalServer(const std::string& login) {
  const picojson::value reply = ParseJson(Send("/api/1/accounts/", {{"login", login}}, false));
  try {
    return CloudJson::AsText(CloudJson::Member(reply, "server_url"));
  } catch (const CloudJson::JsonTypeError&) {
    throw MakeUnexpectedResponse(COMMON_ERROR_LOCATION, reply.serialize());
  }
}

BackupConsoleAddress VeskApi::GetBackupConsoleAddress() {
  const std::string body = Send("/api/1/groups/self/backupconsole", {}, false);
  const picojson::value reply = ParseJson(body);
  try {
    return {CloudJson::AsText(CloudJson::Member(reply, "server_address")),
            CloudJson::AsText(CloudJson::Member(reply, "url"))};
  } catch (const CloudJson::JsonTypeError&) {
    throw MakeUnexpectedResponse(COMMON_ERROR_LOCATION, body);
  }
}

std::string VeskApi::GetInstallationFilesBaseUrl() {
  const std::string body = Send("/bc/api/qms/links/list", {}, false);
  const picojson::value reply = ParseJson(body);
  try {
    const picojson::value& files = CloudJson::Member(reply, "installers_files");
    if (files.is<picojson::null>()) return std::string();
    if (files.is<picojson::array>() && files.get<picojson::array>().empty()) return std::string();
    if (files.is<picojson::object>() && files.get<picojson::object>().empty()) return std::string();
    return CloudJson::AsText(CloudJson::Member(files, "url"));
  } catch (const CloudJson::JsonTypeError&) {
    throw MakeUnexpectedResponse(COMMON_ERROR_LOCATION, body);
  }
}

std::vector<std::string> VeskApi::GetUserRoles() {
  const std::string userBody = Send("/api/2/users/me", {}, false);
  const picojson::value user = ParseJson(userBody);
  std::string id;
  try {
    if (CloudJson::Member(user, "personal_tenant_id").is<picojson::null>()) {
      throw Common::Error(COMMON_ERROR_LOCATION, kNotCustomerAccount,
                          Common::GetLocalizedString(Common::Msg::VeskNotCustomerAccount));
    }
    const picojson::value& idValue = CloudJson::Member(user, "id");
    if (idValue.is<picojson::null>() || !CloudJson::IsConvertibleToText(idValue)) {
      throw MakeUnexpectedResponse(COMMON_ERROR_LOCATION, userBody);
    }
    id = CloudJson::AsText(idValue);
  } catch (const CloudJson::JsonTypeError&) {
    throw MakeUnexpectedResponse(COMMON_ERROR_LOCATION, userBody);
  }
  // The id becomes a path segment: anything but an unreserved character is escaped.
  const std::string policiesBody = Send("/api/2/users/" + Tlv::EscapeUrlComponent(id) + "/access_policies", {}, false);
  const picojson::value policies = ParseJson(policiesBody);
  if (!CloudJson::IsMember(policies, "items") || !policies.get("items").is<picojson::array>()) {
    throw MakeUnexpectedResponse(COMMON_ERROR_LOCATION, policiesBody);
  }
  std::vector<std::string> roles;
  for (const picojson::value& item : policies.get("items").get<picojson::array>()) {
    if (!CloudJson::IsMember(item, "role_id")) continue;
    const picojson::value& role = item.get("role_id");
    if (role.is<picojson::null>() || !CloudJson::IsConvertibleToText(role)) continue;
    roles.push_back(CloudJson::AsText(role));
  }
  return roles;
}

std::vector<Host> VeskApi::GetHosts() {
  const std::string body = Send("/api/1/users/self/hosts", {}, true);
  const picojson::value reply = ParseJson(body);
  std::vector<Host> hosts;
  if (reply.is<picojson::null>()) return hosts;
  if (!reply.is<picojson::array>()) throw MakeUnexpectedResponse(COMMON_ERROR_LOCATION, body);
  try {
    for (const picojson::value& item : reply.get<picojson::array>()) {
      hosts.push_back({CloudJson::AsText(CloudJson::Member(item, "host")),
                       CloudJson::AsText(CloudJson::Member(item, "name")),
                       CloudJson::AsInt(CloudJson::Member(item, "port"))});
    }
  } catch (const CloudJson::JsonTypeError&) {
    throw MakeUnexpectedResponse(COMMON_ERROR_LOCATION, body);
  }
  return hosts;
}

}  // namespace Vesk
