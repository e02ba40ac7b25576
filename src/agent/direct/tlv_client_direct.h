#pragma once
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "agent/client/client.h"
#include "agent/config/reg_config.h"
#include "agent/config/tolvyn_config.h"
#include "agent/requests/retry_clock.h"
#include "agent/requests/retry_loop.h"
#include "agent/transfer/direct_connection.h"

namespace Tlv {

// The client that works without a local agent-core service: it talks to the
// management server or the cloud itself and keeps the registration in
// "reg.yml" and its TLS and proxy settings in "tolvyn.yaml". Operations it
// cannot serve do nothing, answer a neutral value or fail with code 8.
class TlvClientDirect : public Client, private RetryTarget {
 public:
  // Reads both files; a first run stores a new agent id at once.
  TlvClientDirect();
  // Tests: their own clock.
  explicit TlvClientDirect(std::shared_ptr<RetryClock> clock);
  ~TlvClientDirect() override;

  void Connect() override {}
  void ConnectWithPassword(const std::string&, const std::string&) override {}
  void ConnectWithToken(const std::string&) override {}
  void ConnectWithClientCredentials(const char*, const std::string&, const std::string&) override {}
  void ConnectWithKeyPair(const RsaKeyPair*) override {}
  void Reconnect() override {}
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
  void RegisterPlain() override {}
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

 private:
  struct Credentials {
    std::string idpAddress;
    std::string clientId;
    std::string clientSecret;
  };

  // The retry loop's view: always connected, nothing to reconnect.
  bool HasConnection() override { return true; }
  bool IsConnected() override { return true; }

  Credentials CopyCredentials();
  // A new client-credentials token with its type word; empty without an
  // identity provider.
  std::string ClientToken(const std::string& scope);
  // Copies a stored field out under the registration lock.
  void CopyField(const std::string RegConfig::*field, char* buffer, std::size_t size, std::size_t* needed);

  // Registration and removal with the cloud or a management server (held
  // under the registration lock); failures are TlvErrorExceptions.
  void RegisterAgent(const std::string& login, const std::string& password, const std::optional<std::string>& token,
                     const tlv_registration_params_t* params);
  void UnregisterAgent(const std::string& login, const std::string& password,
                       const std::optional<std::string>& token);
  void StoreRegistration();

  std::shared_ptr<RetryClock> clock_;
  std::mutex registrationLock_;  // guards reg_ and settings_.httpProxy
  TolvynConfig settings_;
  RegConfig reg_;
  std::unique_ptr<DirectConnection> connection_;
};

}  // namespace Tlv
