#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "agent/wrapper/simple_uri.h"
#include "core/error/error.h"
#include "net/http/http_types.h"

struct tlv_error_t;

// The installer's object interface to the agent-core client library.
// Every failure is a Common::Error with the code kTolvynClientError.
namespace TolvynClient {

inline constexpr std::uint32_t kTolvynClientError = 0x02D20004;

struct ClientSettings {
  bool retry = false;
  std::uint32_t retryCount = 0;
  std::uint32_t retryIntervalSeconds = 0;
  // True: keep retrying after this failure.
  std::function<bool(const Common::Error&)> errorHandler;
};

struct UnitCredentials {
  std::string clientId;
  std::string clientSecret;
};

struct RegistrationInfo {
  std::string server;
  std::string tenantId;
  bool cloud = false;
  bool clean = false;
};

struct ZmqCommunication {
  std::string publicKey;
  std::string host;
  std::uint32_t port = 0;
};

struct Credentials {
  std::wstring login;
  std::wstring password;
};

// Judges one scope entry of a token (tid, rn, rp, role): true accepts it.
using ScopeChecker = std::function<bool(const std::string&, const std::string&, const std::string&,
                                        const std::string&)>;

class Client {
 public:
  virtual ~Client() = default;
  virtual Http::ServerAddress GetAddress() = 0;
  virtual UnitCredentials AuthenticateAgentUnit() = 0;
  virtual std::string GetAccessToken() = 0;
  virtual std::string GetAccessGlobalToken(const std::string& scope) = 0;
  virtual std::string GetId() = 0;
  virtual RegistrationInfo GetRegistrationInfo() = 0;
  virtual ZmqCommunication GetZmqCommunication() = 0;
  virtual void Register(const RegistrationInfo& info, const std::string& token, const std::string& publicKey,
                        const std::string& deploymentTag) = 0;
  virtual void Register(const RegistrationInfo& info, const Credentials& credentials, const std::string& publicKey,
                        const std::string& deploymentTag) = 0;
  virtual bool IsRegistered() = 0;
  virtual void Unregister(const std::string& token) = 0;
  virtual void Unregister(const Credentials& credentials) = 0;
  virtual Http::TransportResult PerformRequest(const std::string& method, const Http::Request& request) = 0;
  // Answers the failure instead of throwing it; the empty error on success.
  virtual Common::Error VerifyAuthToken(const std::string& token, ScopeChecker checker) = 0;
};

// The error of a failure record: the record's message, the field "code"
// and, with an HTTP status, "HttpStatus" (and "Domain", "Reason" when the
// record has a domain) with the HTTP error as its cause.
Common::Error ConvertError(const tlv_error_t& record, Common::ErrorLocation location);

}  // namespace TolvynClient
