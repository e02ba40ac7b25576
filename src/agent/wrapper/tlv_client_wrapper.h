/*
 * Offers the Client interface in two forms: TlvClient, which owns a library handle from
 * construction to destruction, and TlvClientLazy, which puts off creating a TlvClient until it is
 * needed. Each operation of the lazy form first goes through Get and then forwards its arguments,
 * so a connection failure surfaces from whichever operation comes first. Both keep their own copy
 * of the settings, because these are used after the constructor's argument may be gone.
 */
#pragma once
#include <atomic>
#include <memory>
#include <mutex>

#include "agent/wrapper/tolvyn_client.h"

// Left incomplete here: only a pointer is held, so users of this header do not need the flat
// interface's header.
struct tlv_client_t;

namespace TolvynClient {

// The object interface over one handle of the library's flat interface.
class TlvClient : public Client {
 public:
  // Connects at once (the agent's shared key pair); a failure is thrown.
  explicit TlvClient(const ClientSettings& settings);
  ~TlvClient() override;
  // A copy would hold the same handle, and the two destructors would free it twice.
  TlvClient(const TlvClient&) = delete;
  TlvClient& operator=(const TlvClient&) = delete;

  Http::ServerAddress GetAddress() override;
  UnitCredentials AuthenticateAgentUnit() override;
  std::string GetAccessToken() override;
  std::string GetAccessGlobalToken(const std::string& scope) override;
  std::string GetId() override;
  RegistrationInfo GetRegistrationInfo() override;
  ZmqCommunication GetZmqCommunication() override;
  void Register(const RegistrationInfo& info, const std::string& token, const std::string& publicKey,
                const std::string& deploymentTag) override;
  void Register(const RegistrationInfo& info, const Credentials& credentials, const std::string& publicKey,
                const std::string& deploymentTag) override;
  bool IsRegistered() override;
  void Unregister(const std::string& token) override;
  void Unregister(const Credentials& credentials) override;
  Http::TransportResult PerformRequest(const std::string& method, const Http::Request& request) override;
  Common::Error VerifyAuthToken(const std::string& token, ScopeChecker checker) override;

  // The retry policy's time limit of the settings, in milliseconds; never
  // wraps (saturates at the largest 32-bit value).
  static std::uint32_t RetryLimitMs(const ClientSettings& settings);

 private:
  const ClientSettings settings_;  // the library calls back into it
  // Owned; filled by tlv_client_new in the constructor and released by the destructor.
  tlv_client_t* handle_ = nullptr;
};

// Creates its TlvClient at the first operation, once; a failed creation is
// tried again at the next one.
class TlvClientLazy : public Client {
 public:
  // Only stores the settings, so nothing connects or fails on the library's side here.
  explicit TlvClientLazy(const ClientSettings& settings) : settings_(settings) {}
  TlvClientLazy(const TlvClientLazy&) = delete;
  TlvClientLazy& operator=(const TlvClientLazy&) = delete;

  Http::ServerAddress GetAddress() override { return Get().GetAddress(); }
  UnitCredentials AuthenticateAgentUnit() override { return Get().AuthenticateAgentUnit(); }
  std::string GetAccessToken() override { return Get().GetAccessToken(); }
  std::string GetAccessGlobalToken(const std::string& scope) override { return Get().GetAccessGlobalToken(scope); }
  std::string GetId() override { return Get().GetId(); }
  RegistrationInfo GetRegistrationInfo() override { return Get().GetRegistrationInfo(); }
  ZmqCommunication GetZmqCommunication() override { return Get().GetZmqCommunication(); }
  void Register(const RegistrationInfo& info, const std::string& token, const std::string& publicKey,
                const std::string& deploymentTag) override {
    Get().Register(info, token, publicKey, deploymentTag);
  }
  void Register(const RegistrationInfo& info, const Credentials& credentials, const std::string& publicKey,
                const std::string& deploymentTag) override {
    Get().Register(info, credentials, publicKey, deploymentTag);
  }
  bool IsRegistered() override { return Get().IsRegistered(); }
  void Unregister(const std::string& token) override { Get().Unregister(token); }
  void Unregister(const Credentials& credentials) override { Get().Unregister(credentials); }
  Http::TransportResult PerformRequest(const std::string& method, const Http::Request& request) override {
    return Get().PerformRequest(method, request);
  }
  Common::Error VerifyAuthToken(const std::string& token, ScopeChecker checker) override {
    // The checker was taken by value, so it is moved on rather than copied a second time.
    return Get().VerifyAuthToken(token, std::move(checker));
  }

 private:
  // Returns the one shared client, creating it if needed; throws what the TlvClient constructor
  // throws. The reference stays valid as long as this object lives.
  TlvClient& Get();

  // Serialises the creation only. Operations run outside it, so calls from several threads can
  // reach the same TlvClient at once.
  std::mutex lock_;
  const ClientSettings settings_;
  std::unique_ptr<TlvClient> client_;
  // A non-owning copy of client_ for reading without the lock; it is set only after the client is
  // fully built and is not reset afterwards.
  std::atomic<TlvClient*> published_{nullptr};
};

}  // namespace TolvynClient
