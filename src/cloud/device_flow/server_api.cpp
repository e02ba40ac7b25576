/*
 * Runs the device authorisation flow over HTTP: discovery yields two endpoints, a form post to the
 * first obtains the codes, and repeated posts to the second wait for the token. The endpoints are
 * kept in the object, and either later step runs discovery itself when its endpoint is still
 * empty, so callers need not do it first. A refused endpoint is stored as empty, which ends the
 * step before its form is posted. The poll loop takes its clock and waits from the pacer.
 */
#include "cloud/device_flow/server_api.h"

#include "agent/text/text_helpers.h"
#include "core/strings/text_conversion.h"

namespace RegistrationRestApi {
namespace {

constexpr int kRequestTimeoutSeconds = 120;
constexpr std::int32_t kDefaultIntervalSeconds = 5;
constexpr std::int32_t kSlowDownSeconds = 5;

class SystemPollPacer : public PollPacer {
 public:
  std::chrono::steady_clock::time_point Now() override { return std::chrono::steady_clock::now(); }
  bool WaitCancelled(Common::Event& cancel, std::chrono::milliseconds time) override {
    return cancel.Wait(static_cast<std::uint32_t>(time.count()));
  }
};

bool IsSuccess(std::int32_t status) { return status >= 200 && status <= 299; }

// A member read with jsoncpp's conversions; a reply whose member cannot be
// read so (an object where a text is wanted, a reply that is not an object)
// raises 0xAC0004 with jsoncpp's message.
std::string TextMember(const Json::Value& reply, const char* name) {
  try {
    return reply[name].asString();
  } catch (const Json::Exception& error) {
    throw Common::Error::FromAnsiText(COMMON_ERROR_LOCATION, kJsonReplyError, error.what());
  }
}

// A missing or null member reads as 0, while a number outside the int range raises the same error
// as a wrong type.
std::int32_t IntMember(const Json::Value& reply, const char* name) {
  try {
    return reply[name].asInt();
  } catch (const Json::Exception& error) {
    throw Common::Error::FromAnsiText(COMMON_ERROR_LOCATION, kJsonReplyError, error.what());
  }
}

// "scheme://host[:port]" of a URL.
std::string Origin(const std::string& url) {
  const std::size_t scheme = url.find("://");
  if (scheme == std::string::npos) return std::string();
  const std::size_t end = url.find_first_of("/?#", scheme + 3);
  return url.substr(0, end);
}

bool IsLoopbackOrigin(const std::string& origin) {
  for (const char* host : {"http://127.0.0.1", "http://localhost", "http://[::1]"}) {
    const std::string prefix(host);
    // The colon must follow the prefix directly, so localhost with port 8080 matches but a longer
    // host name that begins with localhost does not.
    if (origin == prefix || origin.starts_with(prefix + ":")) return true;
  }
  return false;
}

}  // namespace

std::shared_ptr<PollPacer> MakeSystemPollPacer() { return std::make_shared<SystemPollPacer>(); }

std::unique_ptr<Http::Curl::TransportComponent> CreateTransportComponent(
    const TlsSettings& tls, const std::optional<Network::HttpProxy>& proxy) {
  auto options = std::make_shared<Http::Curl::GlobalOptions>();
  options->LoadSystemDefaults();
  // Modes 3 and 4 get curl's full host name check (2) together with the peer check below; in mode
  // 5 both are off and the pinned key alone decides.
  options->SetVerifyHost(tls.mode == 3 || tls.mode == 4 ? 2 : 0);
  if (tls.mode == 3) options->TrustMachineRoots();
  if (tls.mode == 4) options->SetCaBundlePath(tls.caBundlePath);
  if (tls.mode == 5) options->SetPinnedPublicKey(tls.pinnedPublicKey);
  options->SetVerifyPeer(tls.mode == 3 || tls.mode == 4 ? 1 : 0);
  options->SetTimeout(kRequestTimeoutSeconds);
  if (proxy) options->SetProxy(proxy->host, proxy->port, proxy->login, proxy->password);
  return std::make_unique<Http::Curl::TransportComponent>(options);
}

// component_ must stay declared before transport_: members are initialised in declaration order,
// and transport_ is created from component_.
ServerApi::ServerApi(const Http::Endpoint& address, const std::optional<Network::HttpProxy>& proxy,
                     const TlsSettings& tls, std::shared_ptr<PollPacer> pacer)
    : address_(address),
      component_(CreateTransportComponent(tls, proxy)),
      transport_(component_->CreateTransport(address, Http::BasicCredentials{})),
      pacer_(std::move(pacer)) {}

std::string ServerApi::AcceptedEndpoint(const std::string& endpoint) const {
  if (endpoint.starts_with("https://")) return endpoint;
  // Plain http only where the server itself is, on this machine.
  const std::string origin = Origin(address_.address);
  // The origins are compared as text, port included, so a plain http endpoint on another local
  // port is refused, and so is another spelling of the same host.
  if (!origin.empty() && Origin(endpoint) == origin && IsLoopbackOrigin(origin)) return endpoint;
  return std::string();
}

ServerResponse ServerApi::GetAuthorizationServerMetadata() {
  Http::Request request;
  request.path = "/.well-known/openid-configuration";
  const ServerResponse response = ToServerResponse(transport_->Get(request));
  if (IsSuccess(response.status)) {
    const Json::Value document = RestJson::ReadReply(response.body);
    // Only a 2xx reply changes the stored endpoints. A missing member reads as an empty text,
    // which AcceptedEndpoint gives back as empty, so the later steps treat it as unusable.
    deviceAuthorizationEndpoint_ = AcceptedEndpoint(TextMember(document, "device_authorization_endpoint"));
    tokenEndpoint_ = AcceptedEndpoint(TextMember(document, "token_endpoint"));
  }
  return response;
}

// Creates a transport for each call because the endpoint is a full URL that may lie on another
// host than address_; it comes from the same component, built with the TLS and proxy settings.
ServerResponse ServerApi::PostForm(const std::string& endpoint, const std::string& body) {
  const std::unique_ptr<Http::Transport> transport =
      component_->CreateTransport(Http::Endpoint{endpoint, 0, false}, Http::BasicCredentials{});
  Http::Request request;
  request.headers["Content-Type"] = "application/x-www-form-urlencoded";
  request.body.assign(body.begin(), body.end());
  return ToServerResponse(transport->Post(request));
}

ServerResponse ServerApi::GetDeviceAuthorizationData(const std::string& clientId, const std::string& scope,
                                                     const std::wstring& displayName, DeviceAuthorizationData& data) {
  if (deviceAuthorizationEndpoint_.empty()) {
    const ServerResponse metadata = GetAuthorizationServerMetadata();
    // A document without a usable endpoint: nothing is sent anywhere.
    if (!IsSuccess(metadata.status) || deviceAuthorizationEndpoint_.empty()) return metadata;
  }
  const ServerResponse response =
      PostForm(deviceAuthorizationEndpoint_, "client_id=" + Tlv::EscapeUrlComponent(clientId) +
                                                 "&scope=" + Tlv::EscapeUrlComponent(scope) + "&display_name=" +
                                                 Tlv::EscapeUrlComponent(Core::ConvertToUtf8(displayName)));
  if (IsSuccess(response.status)) {
    const Json::Value reply = RestJson::ReadReply(response.body);
    data.deviceCode = TextMember(reply, "device_code");
    data.userCode = TextMember(reply, "user_code");
    data.verificationUri = TextMember(reply, "verification_uri");
    data.verificationUriComplete = TextMember(reply, "verification_uri_complete");
    // A missing number reads as 0. Handed on to PollDeviceAuthorizationResult, an interval of 0
    // becomes 5 seconds and an expiry of 0 means no local deadline.
    data.expiresIn = IntMember(reply, "expires_in");
    data.interval = IntMember(reply, "interval");
  }
  return response;
}

ServerResponse ServerApi::PollDeviceAuthorizationResult(const std::string& clientId, const std::string& deviceCode,
                                                        std::int32_t interval, std::int32_t expiresIn,
                                                        Common::Event& cancel, PollState& state,
                                                        std::string& accessToken) {
  // Set first, so that a return that names no other state, or an exception, leaves kPollFailed.
  state = kPollFailed;
  if (tokenEndpoint_.empty()) {
    const ServerResponse metadata = GetAuthorizationServerMetadata();
    if (!IsSuccess(metadata.status) || tokenEndpoint_.empty()) return metadata;
  }
  const std::string body = "grant_type=" + Tlv::EscapeUrlComponent("urn:ietf:params:oauth:grant-type:device_code") +
                           "&device_code=" + Tlv::EscapeUrlComponent(deviceCode) +
                           "&client_id=" + Tlv::EscapeUrlComponent(clientId);
  std::chrono::seconds wait(interval > 0 ? interval : kDefaultIntervalSeconds);
  const auto start = pacer_->Now();
  const bool expires = expiresIn > 0;
  const auto deadline = start + std::chrono::seconds(expiresIn);
  bool waited = false;
  for (;;) {
    const ServerResponse response = PostForm(tokenEndpoint_, body);
    if (response.status == 200) {
      const Json::Value reply = RestJson::ReadReply(response.body);
      accessToken = TextMember(reply, "access_token");
      state = kPollTokenReceived;
      return response;
    }
    if (response.status != 400) return response;
    const Json::Value reply = ParseJsonOrNull(response.body);
    if (!reply.isObject()) return response;
    const std::string error = TextMember(reply, "error");
    // invalid_request counts as expiry only after a pending answer and a wait; on the first poll
    // it falls through and is a failure.
    if (error == "expired_token" || (error == "invalid_request" && waited)) {
      state = kPollExpired;
      return response;
    }
    if (error != "authorization_pending" && error != "slow_down") return response;
    // The increase lasts for the rest of the loop: from 5 seconds, two such answers give 15. It
    // comes before the deadline test so that the longer wait is the one measured.
    if (error == "slow_down") wait += std::chrono::seconds(kSlowDownSeconds);
    // With an interval of 5, a lifetime of 12 and instant replies, polls run at 0, 5 and 10
    // seconds; at 10 the next would fall at 15, so the loop ends there without waiting.
    if (expires && pacer_->Now() + wait > deadline) {
      // The code ends before the next poll could be answered.
      state = kPollExpired;
      return response;
    }
    if (pacer_->WaitCancelled(cancel, wait)) {
      state = kPollCancelled;
      return response;
    }
    waited = true;
  }
}

}  // namespace RegistrationRestApi
