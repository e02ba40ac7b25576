#pragma once

// The client side of the OAuth 2.0 device authorisation grant (RFC 8628)
// with the server's OpenID discovery document. HTTP statuses are returned,
// not raised; transport failures raise the transport's error and a 2xx reply
// that is not JSON raises 0xAC0004. Endpoints named by the document are used
// only when they are https, or plain http on the server's own loopback
// origin. Nothing here is logged.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "cloud/device_flow/server_response.h"
#include "core/threading/event.h"
#include "net/http/transport_factory.h"
#include "net/proxy/http_proxy.h"

namespace RegistrationRestApi {

inline constexpr std::uint32_t kJsonReplyError = RestJson::kReplyNotJson;

// 2: nothing verified (only for the "skip-https-cert-verification" option);
// 3: chain against the system stores; 4: chain against the CA bundle;
// 5: the pinned public key only. Host names are verified with 3 and 4.
struct TlsSettings {
  std::int32_t mode = 4;
  std::string caBundlePath;
  std::string pinnedPublicKey;
};

struct DeviceAuthorizationData {
  std::string deviceCode;
  std::string userCode;
  std::string verificationUri;
  std::string verificationUriComplete;
  std::int32_t expiresIn = 0;
  std::int32_t interval = 0;
};

enum PollState : std::int32_t {
  kPollTokenReceived = 0,
  kPollFailed = 1,
  kPollExpired = 2,
  kPollCancelled = 3,
};

// The clock and the wait between polls; tests replace them.
class PollPacer {
 public:
  virtual ~PollPacer() = default;
  virtual std::chrono::steady_clock::time_point Now() = 0;
  // True when the cancel event was set before the time passed.
  virtual bool WaitCancelled(Common::Event& cancel, std::chrono::milliseconds time) = 0;
};

std::shared_ptr<PollPacer> MakeSystemPollPacer();

std::unique_ptr<Http::Curl::TransportComponent> CreateTransportComponent(
    const TlsSettings& tls, const std::optional<Network::HttpProxy>& proxy);

class ServerApi {
 public:
  ServerApi(const Http::Endpoint& address, const std::optional<Network::HttpProxy>& proxy, const TlsSettings& tls,
            std::shared_ptr<PollPacer> pacer = MakeSystemPollPacer());
  ServerApi(const ServerApi&) = delete;
  ServerApi& operator=(const ServerApi&) = delete;

  // Reads "/.well-known/openid-configuration"; on 2xx keeps the endpoints.
  ServerResponse GetAuthorizationServerMetadata();
  ServerResponse GetDeviceAuthorizationData(const std::string& clientId, const std::string& scope,
                                            const std::wstring& displayName, DeviceAuthorizationData& data);
  // Polls until the token comes, the server ends the flow, the code's
  // lifetime (expiresIn seconds; 0: the server says) has passed or the event
  // is set. Waits `interval` seconds between polls (5 when not positive),
  // 5 more after each "slow_down".
  ServerResponse PollDeviceAuthorizationResult(const std::string& clientId, const std::string& deviceCode,
                                               std::int32_t interval, std::int32_t expiresIn, Common::Event& cancel,
                                               PollState& state, std::string& accessToken);

 private:
  ServerResponse PostForm(const std::string& endpoint, const std::string& body);
  std::string AcceptedEndpoint(const std::string& endpoint) const;

  Http::Endpoint address_;
  std::unique_ptr<Http::Curl::TransportComponent> component_;
  std::unique_ptr<Http::Transport> transport_;
  std::shared_ptr<PollPacer> pacer_;
  std::string deviceAuthorizationEndpoint_;
  std::string tokenEndpoint_;
};

}  // namespace RegistrationRestApi
