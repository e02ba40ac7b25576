/*
 * Asks the account server for data centres, console addresses, roles and hosts over a transport
 * built once per client. Each query goes through Send, which adds the Origin header and lets
 * CheckResponse turn a failing status into an error before the body is returned. ParseJson then
 * reads the body and the query picks its fields; a field of the wrong type becomes 0x640008 with
 * the body attached. GetUserRoles does this twice, since the id in the first reply forms the path
 * of the second request.
 */
#include "cloud/vesk/vesk_api.h"

#include "agent/text/text_helpers.h"
#include "cloud/vesk/vesk_errors.h"
#include "core/i18n/catalog.h"
#include "core/strings/format.h"
#include "core/strings/text_conversion.h"
#include "net/http/transport_factory.h"
#include "net/json/rest_json.h"

namespace Vesk {
namespace {

// The public web console the account server expects requests from.
constexpr const char* kOrigin = "https://cloud.orva.example";
// Compared with the numeric error code of a 401 reply in UnauthorizedText.
constexpr long kTwoFactorCode = 1037;

std::unique_ptr<Http::Transport> MakeTransport(const Http::Endpoint& address, const Http::BasicCredentials& credentials,
                                               const TlsOptions& tls, const std::optional<Network::HttpProxy>& proxy) {
  auto options = std::make_shared<Http::Curl::GlobalOptions>();
  options->SetCaBundlePath(tls.caBundlePath);
  if (tls.machineRoots) options->TrustMachineRoots();
  // In libcurl 2 demands that the certificate match the host name, while 1 is enough to switch on
  // the peer check below. Both are set from the same flag, so they go on or off together.
  options->SetVerifyHost(tls.skipVerification ? 0 : 2);
  options->SetVerifyPeer(tls.skipVerification ? 0 : 1);
  if (proxy) options->SetProxy(proxy->host, proxy->port, proxy->login, proxy->password);
  Http::Curl::TransportFactory factory(options);
  return factory.CreateTransport(address, credentials);
}

bool IsHttps(const std::string& address) {
  return address.size() >= 8 && Common::Utf8ToWString(address.substr(0, 8)) == L"https://";
}

// The reply read with jsoncpp; 0x640004 with the reader's messages when it is not JSON.
Json::Value ParseJson(const std::string& body) {
  Json::Value value;
  std::string messages;
  if (!RestJson::Parse(body, value, messages)) throw MakeJsonError(COMMON_ERROR_LOCATION, messages);
  return value;
}

Common::Error StatusError(std::uint32_t code, std::int32_t status, const std::wstring& text) {
  // The arguments follow the "WN" of kStatusErrorKind: the wide text, then the status as a 64-bit
  // number.
  return kStatusErrorKind.Make(COMMON_ERROR_LOCATION, code, {text.c_str(), static_cast<std::int64_t>(status)});
}

// The text of a 401 reply; Json::Exception when its error object is malformed.
std::wstring UnauthorizedText(const Json::Value& reply) {
  // Reading a key from a null value or a missing key gives null in jsoncpp, but reading one from
  // an array or a string raises, which CheckResponse handles.
  const Json::Value& error = reply["error"];
  const Json::Value& code = error["code"];
  // A code "locked" with the message "Try later" gives "locked: Try later".
  if (code.isString()) return Common::Utf8ToWString(code.asString() + ": " + error["message"].asString());
  // A missing code is null and reads as 0, so it ends in the incorrect-login text; an object or
  // array raises.
  if (code.asInt() == kTwoFactorCode) return Common::GetLocalizedString(Common::Msg::VeskTwoFactorEnabled);
  return Common::GetLocalizedString(Common::Msg::VeskLoginIncorrect);
}

std::string Text(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace

VeskApi::VeskApi(const Http::Endpoint& address, const OrvaInstaller::Credentials& credentials, const TlsOptions& tls,
                 const std::optional<Network::HttpProxy>& proxy) {
  // Basic authentication sends the password readable by anyone on the way.
  if (!credentials.login.empty() && !IsHttps(address.address)) {
    // The visible text is the general internal error; the actual reason travels as its cause.
    // Throwing here means no transport has been made yet.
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
      // Of the failing statuses only 401 has its body parsed. A 401 whose body is not JSON is
      // therefore reported as 0x640004, not as 0x640002.
      const Json::Value reply = ParseJson(body);
      std::wstring text;
      try {
        text = UnauthorizedText(reply);
      } catch (const Json::Exception& malformed) {
        // The error object had an unexpected shape: the body is kept in a 0x640008 error and
        // jsoncpp's message becomes its cause.
        Common::Error error = MakeUnexpectedResponse(COMMON_ERROR_LOCATION, body);
        error.SetCause(MakeJsonError(COMMON_ERROR_LOCATION, malformed.what()));
        throw error;
      }
      throw StatusError(kUnauthorized, status, text);
    }
    case 403: {
      // The reply is not consulted for the reason, so one message is filled with the three
      // localized texts: disabled account, no customer group, no rights for the server.
      const std::wstring text = Common::Format(std::wstring(Common::GetLocalizedString(Common::Msg::VeskAccessDenied)),
                                               std::wstring(Common::GetLocalizedString(Common::Msg::VeskAccountDisabled)),
                                               std::wstring(Common::GetLocalizedString(Common::Msg::VeskNoCustomerGroup)),
                                               std::wstring(Common::GetLocalizedString(Common::Msg::VeskNoRightsForServer)));
      throw StatusError(kAccessDenied, status, text);
    }
    case 404:
      // 404 and 503 share 0x640003 with the default case; only the text and the attached status
      // tell them apart.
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
  // Runs before the body is handed back, so the queries parse only replies with a status below
  // 400. Errors of the transport pass through unchanged.
  CheckResponse(result.status, body);
  return body;
}

std::string VeskApi::GetRegionalServer(const std::string& login) {
  const std::string body = Send("/api/1/accounts/", {{"login", login}}, false);
  const Json::Value reply = ParseJson(body);
  try {
    // A number or boolean is turned into text; an object or array raises and is reported as an
    // unexpected response.
    return reply["server_url"].asString();
  } catch (const Json::Exception&) {
    throw MakeUnexpectedResponse(COMMON_ERROR_LOCATION, body);
  }
}

BackupConsoleAddress VeskApi::GetBackupConsoleAddress() {
  const std::string body = Send("/api/1/groups/self/backupconsole", {}, false);
  const Json::Value reply = ParseJson(body);
  try {
    // A field that is missing or null leaves its half of the result empty without an error.
    return {reply["server_address"].asString(), reply["url"].asString()};
  } catch (const Json::Exception&) {
    throw MakeUnexpectedResponse(COMMON_ERROR_LOCATION, body);
  }
}

std::string VeskApi::GetInstallationFilesBaseUrl() {
  const std::string body = Send("/bc/api/qms/links/list", {}, false);
  const Json::Value reply = ParseJson(body);
  try {
    const Json::Value& files = reply["installers_files"];
    // Missing, null, or an empty array or object.
    if (files.empty()) return std::string();
    // An object without "url" also gives an empty string, while a plain string in place of the
    // object raises.
    return files["url"].asString();
  } catch (const Json::Exception&) {
    throw MakeUnexpectedResponse(COMMON_ERROR_LOCATION, body);
  }
}

std::vector<std::string> VeskApi::GetUserRoles() {
  const std::string userBody = Send("/api/2/users/me", {}, false);
  const Json::Value user = ParseJson(userBody);
  std::string id;
  try {
    // A missing tenant id counts as null and is tested before the user id. The error thrown here
    // passes the handler below, which takes only Json::Exception.
    if (user["personal_tenant_id"].isNull()) {
      throw Common::Error(COMMON_ERROR_LOCATION, kNotCustomerAccount,
                          Common::GetLocalizedString(Common::Msg::VeskNotCustomerAccount));
    }
    const Json::Value& idValue = user["id"];
    // jsoncpp calls null convertible to a string, hence the separate test; without it the id would
    // be empty and the path "/api/2/users//access_policies".
    if (idValue.isNull() || !idValue.isConvertibleTo(Json::stringValue)) {
      throw MakeUnexpectedResponse(COMMON_ERROR_LOCATION, userBody);
    }
    id = idValue.asString();
  } catch (const Json::Exception&) {
    throw MakeUnexpectedResponse(COMMON_ERROR_LOCATION, userBody);
  }
  // The id becomes a path segment: anything but an unreserved character is escaped.
  const std::string policiesBody = Send("/api/2/users/" + Tlv::EscapeUrlComponent(id) + "/access_policies", {}, false);
  const Json::Value policies = ParseJson(policiesBody);
  // The type is tested before indexing, because "items" read from an array would raise a
  // Json::Exception that nothing here converts.
  if (!policies.isObject() || !policies["items"].isArray()) {
    throw MakeUnexpectedResponse(COMMON_ERROR_LOCATION, policiesBody);
  }
  std::vector<std::string> roles;
  for (const Json::Value& item : policies["items"]) {
    // Objects with a role that is a string, number or boolean; others are skipped.
    if (!item.isObject()) continue;
    const Json::Value& role = item["role_id"];
    // A missing role reads as null and is skipped, so one odd entry does not spoil the whole list.
    if (role.isNull() || !role.isConvertibleTo(Json::stringValue)) continue;
    // Roles keep the order of the reply, duplicates included; a numeric 7 becomes "7".
    roles.push_back(role.asString());
  }
  return roles;
}

std::vector<Host> VeskApi::GetHosts() {
  // The one query sent as POST, here with neither query values nor a body.
  const std::string body = Send("/api/1/users/self/hosts", {}, true);
  const Json::Value reply = ParseJson(body);
  std::vector<Host> hosts;
  // A null reply means no hosts, whereas an object or plain value is an error.
  if (reply.isNull()) return hosts;
  if (!reply.isArray()) throw MakeUnexpectedResponse(COMMON_ERROR_LOCATION, body);
  try {
    for (const Json::Value& item : reply) {
      // Stricter than the roles: a port given as the text "443" raises and the whole list is given
      // up. A missing port reads as 0.
      hosts.push_back({item["host"].asString(), item["name"].asString(), item["port"].asInt()});
    }
  } catch (const Json::Exception&) {
    throw MakeUnexpectedResponse(COMMON_ERROR_LOCATION, body);
  }
  return hosts;
}

}  // namespace Vesk
