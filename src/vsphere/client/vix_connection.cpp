/*
 * Opens a session to a server and hands out clients that share it. CreateVixConnection wraps the
 * new session in a provider, and the connection passes that provider to each client it makes.
 * Clients therefore stay usable after the connection object is gone. The kind of server is checked
 * here, before a host or vCenter client is built.
 */
#include "vsphere/client/vix_connection.h"

#include <utility>

#include "core/i18n/catalog.h"
#include "core/strings/text_conversion.h"
#include "platform/process/sigpipe_guard.h"
#include "vsphere/client/vix_client_impl.h"
#include "vsphere/connection/vix_error_codes.h"

namespace VirtualWareRaw {
namespace {

class PurgeMemorySuppProvider final : public VixSuppProvider {
 public:
  explicit PurgeMemorySuppProvider(std::unique_ptr<VixSupp> session) : session_(std::move(session)) {}

  std::shared_ptr<VixSupp> GetSupp() override {
    // Each hand-out purges the session's memory first, so anything that points into an earlier
    // reply must be used or copied before the next GetSupp. Even a call to IsVirtualCenter on the
    // connection counts as one.
    session_->PurgeMemory();
    return session_;
  }

 private:
  std::shared_ptr<VixSupp> session_;
};

[[noreturn]] void ThrowWrongKind(Common::MessageKey key) {
  throw Common::Error(COMMON_ERROR_LOCATION, kGeneralErrorCode, Common::GetLocalizedString(key));
}

class VixConnectionImpl final : public VixConnection {
 public:
  explicit VixConnectionImpl(std::shared_ptr<VixSuppProvider> provider) : provider_(std::move(provider)) {}

  bool IsVirtualCenter() override { return provider_->GetSupp()->IsVirtualCenter(); }

  std::shared_ptr<VixClient> GetEsxHost() override {
    if (IsVirtualCenter()) ThrowWrongKind(Common::Msg::VsphereVCenterNotManaged);
    // A standalone host gives its single host object this fixed id, so no inventory lookup is
    // needed.
    return std::make_shared<VixClientImpl>(provider_, "ha-host");
  }

  std::shared_ptr<VixCentralizedClient> GetVirtualCenter() override {
    // The check comes first because the vCenter constructor asserts this kind of session; a wrong
    // choice by the caller gets an error with a message instead.
    if (!IsVirtualCenter()) ThrowWrongKind(Common::Msg::VsphereNotVCenter);
    return std::make_shared<VixClientImpl>(provider_);
  }

  std::shared_ptr<VixBasicClient> GetBasicClient() override { return std::make_shared<VixClientImpl>(provider_); }

 private:
  std::shared_ptr<VixSuppProvider> provider_;
};

}  // namespace

std::unique_ptr<VixConnection> CreateVixConnection(const std::string& host, const std::wstring& userName,
                                                   const std::wstring& password, std::int32_t timeout,
                                                   bool keepAlive, const ServerTrust& trust,
                                                   std::stop_token cancel) {
  const std::string narrowPassword = Common::WideToNarrow(password);
  const std::string narrowUser = Common::WideToNarrow(userName);
  auto provider = std::make_shared<PurgeMemorySuppProvider>(
      CreateVixSupp(host, narrowUser, narrowPassword, timeout, keepAlive, trust, std::move(cancel)));
  return std::make_unique<VixConnectionImpl>(std::move(provider));
}

Common::Error CheckConnection(const std::wstring& host, const std::wstring& userName,
                              const std::wstring& password, const ServerTrust& trust,
                              std::stop_token cancel) {
  // TLS writes raise SIGPIPE: a host that goes, or a cancel that shuts the
  // socket down, then fails the write instead of ending the process.
  const Platform::SigpipeGuard guard;
  try {
    // The returned connection is a temporary that dies at the end of this statement, so the
    // session is let go while the SIGPIPE guard is still in place.
    CreateVixConnection(Common::WideToNarrow(host), userName, password, 0, false, trust, std::move(cancel));
  } catch (const Common::Error& error) {
    // Only Common::Error becomes a return value; other exceptions pass through to the caller.
    return error;
  }
  return {};
}

}  // namespace VirtualWareRaw
