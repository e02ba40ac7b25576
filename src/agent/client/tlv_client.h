#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "agent/client/client.h"
#include "agent/requests/retry_clock.h"
#include "agent/requests/retry_loop.h"
#include "agent/transfer/tlv_connection.h"

namespace Tlv {

// How a client was last connected.
enum ConnectMode : std::int32_t {
  kNotConnected = 0,
  kWindowsMode = 1,
  kPasswordMode = 2,
  kTokenMode = 3,
  kClientCredentialsMode = 4,
  kKeyPairMode = 5,
};

// The client of the local agent-core service's REST API. Every call runs
// in the retry loop; the service's identity provider issues its tokens.
class TlvClient : public Client, private RetryTarget {
 public:
  using ConnectionFactory = std::function<std::shared_ptr<TlvConnection>()>;

  // Finds the service (the default pipe, 32 transfers) within the library
  // default policy; the last failure is raised.
  TlvClient();
  // Tests: their own connection and clock.
  TlvClient(ConnectionFactory factory, std::shared_ptr<RetryClock> clock);
  ~TlvClient() override;

  void Connect() override;
  void ConnectWithPassword(const std::string& userName, const std::string& password) override;
  void ConnectWithToken(const std::string& token) override;
  void ConnectWithClientCredentials(const char* idpAddress, const std::string& clientId,
                                    const std::string& clientSecret) override;
  void ConnectWithKeyPair(const RsaKeyPair* pair) override;
  void Reconnect() override;
  void GetAccessToken(char* buffer, const char* scope, std::size_t size, std::size_t* needed) override;
  void GetAccessGlobalToken(char* buffer, const char* scope, std::size_t size, std::size_t* needed) override;
  void GetClientId(char* buffer, std::size_t size, std::size_t* needed) override;
  void GetClientSecret(char* buffer, std::size_t size, std::size_t* needed) override;
  void VerifyAuthToken(const char* token, std::size_t length, ScopeCallback callback, void* userData) override;
  void CheckStatus() override;
  void SetUnitLocation(std::uint16_t port) override;
  tlv_error_t* UnsupportedOperation() override;
  void GetAddress(char* buffer, std::size_t size, std::size_t* needed) override;
  void GetId(char* buffer, std::size_t size, std::size_t* needed) override;
  void RegisterWithPassword(const std::string& userName, const std::string& password,
                            const tlv_registration_params_t* params) override;
  void RegisterWithToken(const std::string& token, const tlv_registration_params_t* params) override;
  void RegisterWithRefreshToken(const std::string& refreshToken, const std::string& clientId, const char* userId,
                                const std::string& serverAddress, const tlv_registration_params_t* params) override;
  void RegisterPlain() override;
  bool IsRegistered() override;
  bool IsCloudRegistration() override;
  void GetRegistrationServer(char* buffer, std::size_t size, std::size_t* needed) override;
  void GetClusterId(char* buffer, std::size_t size, std::size_t* needed) override;
  void GetTenantId(char* buffer, std::size_t size, std::size_t* needed) override;
  void GetZmqAddress(char* buffer, std::size_t size, std::size_t* needed) override;
  void GetZmqPublicKey(char* buffer, std::size_t size, std::size_t* needed) override;
  void UnregisterWithPassword(const std::string& userName, const std::string& password, bool force) override;
  void UnregisterWithToken(const std::string& token, bool force) override;
  void UnregisterPlain(bool force) override;
  void PerformRequest(const tlv_http_request_t& request, tlv_http_response_t** response) override;
  void AbortRequests() override;
  AgentEnvironment GetEnvironment(const std::string& unitName) override;
  ProxySettings GetProxy() override;
  void SetProxy(const ProxySettings* settings) override;
  AgentStatus GetStatus() override;
  void RefreshAccessToken() override;
  void Execute(const std::function<void()>& operation, const RetryPolicy& policy) override;

  ConnectMode Mode() const { return mode_; }

 private:
  struct Registration {
    bool cloud = false;
    std::string server;
    std::string tenantId;
    std::string clusterId;
  };
  struct Gateway {
    std::string address;
    std::string publicKey;
  };

  bool HasConnection() override { return connection_ != nullptr; }
  bool IsConnected() override { return mode_ != kNotConnected; }

  // The reply body of a 2xx answer, inside Execute with the client's
  // policy; each attempt builds its request anew (a refreshed token). With
  // hideReply a failure's text does not carry the reply body.
  std::string PerformForBody(const std::function<tlv_http_request_t()>& build, bool hideReply = false,
                             const std::string& baseUrl = "");
  // POST /idp/clients; stores the returned credentials. Direct: sent once,
  // its connection errors labelled "Reconnect".
  void RegisterClient(const tlv_http_request_t& request, bool direct);
  void StoreCredentials(const std::string& clientId, const std::string& clientSecret);
  std::pair<std::string, std::string> Credentials();
  tlv_http_request_t ClientCredentialsRequest(const char* scope);
  // "access_token" of the token reply.
  std::string SendTokenRequest(const tlv_http_request_t& request, const std::string& baseUrl, bool inExecute);
  std::string SendTokenRequestOnce(const tlv_http_request_t& request);
  std::string GlobalToken(const char* scope);
  void Register(const std::string& forwarded, const tlv_registration_params_t* params);
  void Unregister(const std::string& forwarded, bool force);
  static Registration ParseRegistration(const std::string& body);
  Registration ReadRegistration();
  Gateway ReadGateway();
  // GET with the client's token, inside Execute.
  std::string GetWithBearer(const std::string& path, bool hideReply);

  std::shared_ptr<RetryClock> clock_;
  std::shared_ptr<TlvConnection> connection_;
  std::mutex credentialsLock_;  // guards clientId_ and clientSecret_
  std::string clientId_;
  std::string clientSecret_;
  ConnectMode mode_ = kNotConnected;
  std::string savedUserName_;
  std::string savedPassword_;
  std::string savedClientId_;
  std::string savedClientSecret_;
  std::string savedToken_;
  std::string savedIdpAddress_;
  std::unique_ptr<RsaKeyPair> savedKeyPair_;
  bool renewingClient_ = false;  // a refused client is renewed once per refresh
};

}  // namespace Tlv
