#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "agent/errors/tlv_error.h"
#include "agent/records/http_request.h"
#include "agent/records/registration_params.h"
#include "agent/records/rsa_key_pair.h"

namespace Tlv {

// Judges one entry of a token's scope; non-zero accepts it.
using ScopeCallback = int (*)(const char* tid, const char* rn, const char* rp, const char* role, void* userData);

// The agent's folders, as the service reports them for a unit.
struct AgentEnvironment {
  std::string workingDirectory;
  std::string libraryDirectory;
  std::string logDirectory;
  std::string tempDirectory;
  std::string configDirectory;
};

struct ProxySettings {
  std::string http;
  std::string https;
  std::string noProxy;
};

struct AgentStatus {
  bool online = false;
  bool connected = false;
};

// The library's internal client: over the local agent-core service or
// directly against the cloud. Every failure is a TlvErrorException. A
// buffer result sets *needed to the text's length + 1 and raises code 11
// for a smaller buffer. Optional texts are null when absent.
class Client {
 public:
  virtual ~Client() = default;

  virtual void Connect() = 0;
  virtual void ConnectWithPassword(const std::string& userName, const std::string& password) = 0;
  virtual void ConnectWithToken(const std::string& token) = 0;
  virtual void ConnectWithClientCredentials(const char* idpAddress, const std::string& clientId,
                                            const std::string& clientSecret) = 0;
  // Null: the agent's shared key pair from its files.
  virtual void ConnectWithKeyPair(const RsaKeyPair* pair) = 0;
  virtual void Reconnect() = 0;
  virtual void GetAccessToken(char* buffer, const char* scope, std::size_t size, std::size_t* needed) = 0;
  virtual void GetAccessGlobalToken(char* buffer, const char* scope, std::size_t size, std::size_t* needed) = 0;
  virtual void GetClientId(char* buffer, std::size_t size, std::size_t* needed) = 0;
  virtual void GetClientSecret(char* buffer, std::size_t size, std::size_t* needed) = 0;
  virtual void VerifyAuthToken(const char* token, std::size_t length, ScopeCallback callback, void* userData) = 0;
  virtual void CheckStatus() = 0;
  virtual void SetUnitLocation(std::uint16_t port) = 0;
  // A new record with code 8.
  virtual tlv_error_t* UnsupportedOperation() = 0;
  virtual void GetAddress(char* buffer, std::size_t size, std::size_t* needed) = 0;
  virtual void GetId(char* buffer, std::size_t size, std::size_t* needed) = 0;
  virtual void RegisterWithPassword(const std::string& userName, const std::string& password,
                                    const tlv_registration_params_t* params) = 0;
  virtual void RegisterWithToken(const std::string& token, const tlv_registration_params_t* params) = 0;
  virtual void RegisterWithRefreshToken(const std::string& refreshToken, const std::string& clientId,
                                        const char* userId, const std::string& serverAddress,
                                        const tlv_registration_params_t* params) = 0;
  virtual void RegisterPlain() = 0;
  virtual bool IsRegistered() = 0;
  virtual bool IsCloudRegistration() = 0;
  virtual void GetRegistrationServer(char* buffer, std::size_t size, std::size_t* needed) = 0;
  virtual void GetClusterId(char* buffer, std::size_t size, std::size_t* needed) = 0;
  virtual void GetTenantId(char* buffer, std::size_t size, std::size_t* needed) = 0;
  virtual void GetZmqAddress(char* buffer, std::size_t size, std::size_t* needed) = 0;
  virtual void GetZmqPublicKey(char* buffer, std::size_t size, std::size_t* needed) = 0;
  virtual void UnregisterWithPassword(const std::string& userName, const std::string& password, bool force) = 0;
  virtual void UnregisterWithToken(const std::string& token, bool force) = 0;
  virtual void UnregisterPlain(bool force) = 0;
  // The caller owns the new response.
  virtual void PerformRequest(const tlv_http_request_t& request, tlv_http_response_t** response) = 0;
  virtual void AbortRequests() = 0;
  virtual AgentEnvironment GetEnvironment(const std::string& unitName) = 0;
  virtual ProxySettings GetProxy() = 0;
  virtual void SetProxy(const ProxySettings* settings) = 0;
  virtual AgentStatus GetStatus() = 0;
  virtual void RefreshAccessToken() = 0;
  virtual void Execute(const std::function<void()>& operation, const RetryPolicy& policy) = 0;

  // The request's policy when its limit is set, else the client's when
  // set, else the library default.
  RetryPolicy SelectRetryPolicy(const tlv_http_request_t* request) const;
  void SetRetryPolicy(const RetryPolicy& policy) { policy_ = policy; }
  std::string GetToken() const;
  void SetToken(const std::string& token);

 private:
  mutable std::mutex lock_;  // guards accessToken_
  std::string accessToken_;
  RetryPolicy policy_;
};

}  // namespace Tlv
