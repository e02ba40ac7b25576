/*
 * Opens, uses and ends one logged-in gSOAP session with a vSphere server. CreateVixSupp constructs
 * the session, sets the time-outs, connects and logs in, in that order; Clone takes the same road
 * but copies the cookies of the living session instead of logging in. Waits and property reads go
 * to free functions that get the session itself as an argument. Replies live in the gSOAP context,
 * so a pointer handed out holds until PurgeMemory or the destructor, while the service content
 * lies behind a mark that a purge stops at.
 */
#include <cstdlib>
#include <string>
#include <utility>

#include "core/error/safe_assert.h"
#include "core/error/trace.h"
#include "core/i18n/catalog.h"
#include "core/strings/format.h"
#include "net/http/service_limits.h"
#include "soapH.h"
#include "vsphere/connection/connection_cancel.h"
#include "vsphere/connection/server_trust.h"
#include "vsphere/connection/session_reads.h"
#include "vsphere/connection/vim_binding.h"
#include "vsphere/connection/vix_error.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/connection/vix_supp.h"

namespace VirtualWareRaw {
namespace {

constexpr char kServiceInstance[] = "ServiceInstance";

// gSOAP's time-outs of a context, in seconds.
struct SessionTimeouts {
  int connect = 0;
  int send = 0;
  int receive = 0;
};

// A time-out given applies to each; 0 takes the process's service limits:
// connecting (TLS handshake included) as long as a service's peer may take,
// and a send or receive stalled no longer than a service's transfer may.
SessionTimeouts TimeoutsFor(std::int32_t timeout) {
  // For example, 30 gives 30 seconds for connect, send and receive alike. A negative value also
  // passes unchanged, and gSOAP reads it as microseconds.
  if (timeout != 0) return {timeout, timeout, timeout};
  const Http::TransferPolicy limits = Http::WithServiceLimits({});
  return {limits.connectTimeoutSeconds, limits.lowSpeedSeconds, limits.lowSpeedSeconds};
}

class VixSuppImpl final : public VixSupp {
 public:
  // url_ is built from the member host_, because the parameter has been moved from by then. This
  // relies on host_ being declared before url_.
  VixSuppImpl(std::string host, std::string userName, std::string password, ServerTrust trust,
              std::shared_ptr<ConnectionCancel> cancel)
      : binding_(std::make_unique<VimBinding>()),
        host_(std::move(host)),
        userName_(std::move(userName)),
        password_(std::move(password)),
        url_(MakeSdkUrl(host_)),
        trust_(std::move(trust)),
        cancel_(std::move(cancel)),
        waitClock_(CreateWaitClock()) {
    SAFE_ASSERT(!host_.empty());
    // Makes gSOAP hold char strings as UTF-8, so names outside ASCII survive in both directions.
    soap_set_mode(binding_->soap, SOAP_C_UTFSTRING);
    // The binding keeps this raw pointer, so url_ must not change while the binding is in use.
    binding_->soap_endpoint = url_.c_str();
    // The pin is parsed here so that a malformed fingerprint fails before any network traffic. In
    // other modes the fingerprint is not looked at. The error nests two texts: the bad fingerprint
    // is the reason inside the SSL context message.
    if (trust_.mode == ServerTrust::Mode::PinnedSha256 &&
        !ParseSha256Fingerprint(trust_.fingerprint, trustState_.pin)) {
      const std::wstring reason = Common::Format(
          std::wstring(Common::GetLocalizedString(Common::Msg::VsphereBadFingerprint)), trust_.fingerprint);
      const std::wstring text = Common::Format(
          std::wstring(Common::GetLocalizedString(Common::Msg::VsphereSslContextFailed)), reason);
      throw Common::Error(COMMON_ERROR_LOCATION, kConnectErrorCode, text.c_str());
    }
  }

  ~VixSuppImpl() override {
    // serviceContent_ is set only by a successful InitializeConnection, so a session that failed
    // to connect sends no Logout.
    if (serviceContent_ != nullptr && binding_) CloseConnection();
  }

  void SetTimeouts(const SessionTimeouts& timeouts) {
    binding_->soap->connect_timeout = timeouts.connect;
    binding_->soap->send_timeout = timeouts.send;
    binding_->soap->recv_timeout = timeouts.receive;
  }

  // TLS, then RetrieveServiceContent; with a source, its cookies (and so
  // its log-in) first.
  void InitializeConnection(VimBinding* source, bool keepAlive) {
    keepAlive_ = keepAlive;
    soap* context = binding_->soap;
    // The trust check reports through trustState_, which is read back below when the call fails;
    // the state therefore has to live as long as the context uses it.
    SetUpServerTrust(context, trust_, &trustState_, host_);
    if (cancel_) cancel_->Watch(context);
    if (source != nullptr) {
      // The server knows a log-in by its cookie, so the copy makes this context part of the
      // source's log-in. The old list is freed first, since the assignment would otherwise lose
      // it.
      soap_free_cookies(context);
      context->cookies = soap_copy_cookies(context, source->soap);
    }

    ns1__ManagedObjectReference instance;
    // The service instance is the one object whose reference is known before any call; its id and
    // its type are the same text.
    instance.__item = kServiceInstance;
    instance.type = kServiceInstance;
    ns1__RetrieveServiceContentRequestType request;
    request._USCOREthis = &instance;
    _ns1__RetrieveServiceContentResponse response;
    // This first call also opens the connection, so an unreachable host and a refused certificate
    // both turn up here. trustState_.refused tells them apart, and the SOAP fault goes along as
    // the cause in either case.
    if (binding_->RetrieveServiceContent(&request, response) != SOAP_OK) {
      throw (trustState_.refused ? MakeCertificateRefusedError(COMMON_ERROR_LOCATION, host_,
                                                               trust_.mode == ServerTrust::Mode::PinnedSha256,
                                                               FormatThumbprint(trustState_.refusedCertificate.data(),
                                                                                trustState_.refusedCertificate.size()))
                                 : MakeConnectError(COMMON_ERROR_LOCATION, host_))
          .SetCause(MakeFaultError(COMMON_ERROR_LOCATION));
    }
    SAFE_ASSERT(response.returnval != nullptr);
    if (response.returnval == nullptr) throw MakeConnectError(COMMON_ERROR_LOCATION, host_);
    // Login and Logout both address the session manager, so a reply without one counts as a failed
    // connection. serviceContent_ is still null at this point, which keeps the destructor from
    // logging out.
    SAFE_ASSERT(response.returnval->sessionManager != nullptr);
    if (response.returnval->sessionManager == nullptr) throw MakeConnectError(COMMON_ERROR_LOCATION, host_);

    serviceContent_ = response.returnval;
    // gSOAP links new objects in at the front of clist. The present head therefore divides the
    // service content and anything older from what later calls will add.
    purgeMark_ = context->clist;
    hasPurgeMark_ = true;
    if (std::string thumbprint = ReadServerThumbprint(context); !thumbprint.empty()) {
      thumbprint_ = std::move(thumbprint);
    }
    // Set after the first call, which thus goes out without keep-alive. Both directions need the
    // flag for the connection to be reused.
    if (keepAlive) {
      soap_set_imode(context, SOAP_IO_KEEPALIVE);
      soap_set_omode(context, SOAP_IO_KEEPALIVE);
    }
  }

  // The clone shares the server-side log-in, the cancel watcher and the clock, but has a context
  // of its own. Its borrowedLogin_ stays true, so destroying it does not log the original out.
  // Time-outs are read back from the live context, as they are not stored elsewhere.
  std::unique_ptr<VixSupp> Clone() override {
    auto clone = std::make_unique<VixSuppImpl>(host_, userName_, password_, trust_, cancel_);
    // A test clock, or a Cancel meant for this session's waits, holds for the clone as well.
    clone->SetWaitClock(waitClock_);
    clone->SetTimeouts({binding_->soap->connect_timeout, binding_->soap->send_timeout, binding_->soap->recv_timeout});
    clone->InitializeConnection(binding_.get(), keepAlive_);
    return clone;
  }

  VimBinding& GetBinding() override {
    if (!binding_) ThrowNoConnection();
    return *binding_;
  }

  std::wstring GetLastFaultText() override { return GetSoapFaultText(binding_->soap); }

  Common::Error MakeFaultError(const Common::ErrorLocation& location) override {
    return MakeSoapError(location, binding_->soap);
  }

  ns1__ServiceContent& GetServiceContent() override {
    if (serviceContent_ == nullptr) ThrowNoConnection();
    return *serviceContent_;
  }

  xsd__anyType* WaitForTaskResult(const std::string& name, const std::string& taskId,
                                  std::int32_t timeoutMs) override {
    return WaitForTask(*this, name, taskId, timeoutMs);
  }

  std::string WaitForTaskResultId(const std::string& name, const std::string& taskId,
                                  std::int32_t timeoutMs) override {
    // A null result and a result of another type both make the cast null, and the caller then gets
    // an empty string.
    const auto* result = dynamic_cast<const ns1__ManagedObjectReference*>(WaitForTaskResult(name, taskId, timeoutMs));
    return result != nullptr ? result->__item : std::string();
  }

  xsd__anyType* GetDynamicProperty(const ns1__ManagedObjectReference& object, const std::string& path) override {
    return ReadDynamicProperty(*this, object, path);
  }

  bool IsMethodDisabled(const ns1__ManagedObjectReference& object, const std::string& method) override {
    return ReadMethodDisabled(*this, object, method);
  }

  bool ProcessTaskInfo(const std::string& taskId, TaskInfoProcessor& processor) override {
    return ReadTaskInfo(*this, taskId, processor);
  }

  std::shared_ptr<WaitClock> GetWaitClock() override { return waitClock_; }
  void SetWaitClock(std::shared_ptr<WaitClock> clock) override { waitClock_ = std::move(clock); }

  // Serves the first log-in as well as later ones. The flags change only after success: a failed
  // Login leaves nothing to log out of, and a clone that logs in by itself owns that log-in from
  // then on.
  void Relogon() override {
    ns1__LoginRequestType request;
    request._USCOREthis = GetServiceContent().sessionManager;
    request.userName = userName_;
    request.password = password_;
    _ns1__LoginResponse response;
    if (GetBinding().Login(&request, response) != SOAP_OK) {
      throw MakeInvalidLoginError(COMMON_ERROR_LOCATION, host_).SetCause(MakeFaultError(COMMON_ERROR_LOCATION));
    }
    relogonFlag_ = true;
    borrowedLogin_ = false;
  }

  // Reading clears the flag: after a Login the first call answers true and the next one false.
  bool TakeRelogonFlag() override { return std::exchange(relogonFlag_, false); }

  bool IsVirtualCenter() override {
    const ns1__AboutInfo* about = GetServiceContent().about;
    return about != nullptr && about->apiType == "VirtualCenter";
  }

  std::string GetServerThumbprint() override { return thumbprint_; }

  std::string ResolveUrlHost(const std::string& url) override {
    std::string resolved = url;
    const std::size_t star = resolved.find('*');
    if (star == std::string::npos) return resolved;
    SAFE_ASSERT(resolved.find('*', star + 1) == std::string::npos);
    SAFE_ASSERT(!IsVirtualCenter());
    resolved.replace(star, 1, UrlAuthority(host_));
    return resolved;
  }

  void PurgeMemory() override {
    soap* context = binding_->soap;
    SAFE_ASSERT(hasPurgeMark_ && "Invalid usage");
    if (!hasPurgeMark_) return;
    // Frees the plain memory blocks of the context; the C++ objects are in clist and are deleted
    // one by one below. soap_destroy would not do here, as it would take the service content too.
    soap_dealloc(context, nullptr);
    // Objects made after the service content sit in front of the mark.
    while (context->clist != nullptr && context->clist != purgeMark_) {
      soap_clist* node = context->clist;
      context->clist = node->next;
      node->fdelete(context, node);
      std::free(node);
    }
    // Both may point into what was just freed, so fault details have to be read before a purge.
    context->fault = nullptr;
    context->header = nullptr;
  }

 private:
  [[noreturn]] static void ThrowNoConnection() {
    throw Common::Error(COMMON_ERROR_LOCATION, kNoConnectionErrorCode,
                        Common::GetLocalizedString(Common::Msg::VsphereNoConnection));
  }

  // Logs out unless the log-in is borrowed, then ends the context. Never throws.
  void CloseConnection() noexcept {
    soap* context = binding_->soap;
    if (!borrowedLogin_) {
      ns1__LogoutRequestType request;
      request._USCOREthis = serviceContent_->sessionManager;
      _ns1__LogoutResponse response;
      // NotAuthenticated means the server has already dropped the log-in, which is the state
      // wanted, so it is not traced. Other failures are traced and go no further.
      if (binding_->Logout(&request, response) != SOAP_OK &&
          GetSoapFaultTypeId(context) != SOAP_TYPE_ns1__NotAuthenticated) {
        // The low 16 bits of the fault's type id go into the trace code: type 0x1234 gives the
        // base with 0x1234 or-ed in. The mask keeps larger ids out of the upper half.
        const auto type = static_cast<std::uint32_t>(GetSoapFaultTypeId(context));
        const std::wstring text = Common::Format(
            std::wstring(Common::GetLocalizedString(Common::Msg::VsphereLogoutFailed)), GetLastFaultText());
        Common::TraceText(3, Common::Error(COMMON_ERROR_LOCATION, kLogoutFailedTraceBase | (type & 0xFFFF),
                                           text.c_str()));
      }
    }
    // gSOAP wants this order: C++ objects, then plain memory, then the context itself. Logout
    // comes before it because its request uses the service content, which dies here.
    soap_destroy(context);
    soap_end(context);
    soap_done(context);
    serviceContent_ = nullptr;
  }

  std::unique_ptr<VimBinding> binding_;
  std::string host_;
  std::string userName_;
  std::string password_;
  std::string url_;
  ServerTrust trust_;
  std::shared_ptr<ConnectionCancel> cancel_;
  std::shared_ptr<WaitClock> waitClock_;
  ServerTrustState trustState_;
  ns1__ServiceContent* serviceContent_ = nullptr;
  soap_clist* purgeMark_ = nullptr;
  // Kept apart from the mark, because a null purgeMark_ can also mean an empty object list.
  bool hasPurgeMark_ = false;
  // Until the session's own Login succeeds there is nothing to log out of.
  bool borrowedLogin_ = true;
  std::string thumbprint_;
  bool relogonFlag_ = false;
  bool keepAlive_ = false;
};

// Searching backwards from position 0 can match only at the start, so the rest of the text is not
// scanned.
bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

std::string MakeSdkUrl(const std::string& host) {
  if (StartsWith(host, "http://") || StartsWith(host, "https://")) return host + "/sdk";
  return "https://" + host + "/sdk";
}

std::string UrlAuthority(const std::string& host) {
  std::size_t start = 0;
  if (StartsWith(host, "http://")) {
    // sizeof counts the closing zero of the literal, hence the 1 taken off: 8 - 1 = 7.
    start = sizeof "http://" - 1;
  } else if (StartsWith(host, "https://")) {
    start = sizeof "https://" - 1;
  }
  const std::size_t end = host.find_first_of("/?#", start);
  return host.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::unique_ptr<VixSupp> CreateVixSupp(const std::string& host, const std::string& userName,
                                       const std::string& password, std::int32_t timeout, bool keepAlive,
                                       const ServerTrust& trust, std::stop_token cancel) {
  // A token that can't be stopped needs no watcher, and cancel_ then stays null.
  std::shared_ptr<ConnectionCancel> watcher =
      cancel.stop_possible() ? std::make_shared<ConnectionCancel>(std::move(cancel)) : nullptr;
  auto session = std::make_unique<VixSuppImpl>(host, userName, password, trust, std::move(watcher));
  // The time-outs must be in place before connecting, as they bound the handshake too. If a later
  // step throws, the session is destroyed on the way out.
  session->SetTimeouts(TimeoutsFor(timeout));
  session->InitializeConnection(nullptr, keepAlive);
  session->Relogon();
  return session;
}

}  // namespace VirtualWareRaw
