#pragma once
#include <curl/curl.h>

#include <functional>
#include <memory>

#include "net/http/curl/curl_handle.h"
#include "net/http/curl/curl_share.h"
#include "net/http/curl/global_options.h"
#include "net/http/request_scope.h"
#include "net/http/transport.h"

namespace Http::Curl {

// Receives requests that carry a completion callback instead of running
// them; it later calls PerformDispatched with each.
using RequestDispatcher = std::function<void(std::shared_ptr<CurlDetails::RequestScope>)>;

// Runs a request handed to a dispatcher and calls its completion callback.
void PerformDispatched(const std::shared_ptr<CurlDetails::RequestScope>& scope);

// The transport over libcurl: a fresh easy handle per request, and one share
// handle per transport so its requests reuse cookies, DNS results, TLS
// sessions and connections.
class TransportWithSharedCaches : public Transport {
 public:
  // Null options stand for a fresh set (every request applies a policy).
  // Throws 0x02470007 "Failed to initialize curl share".
  TransportWithSharedCaches(const Endpoint& endpoint, const BasicCredentials& basic,
                            const TokenCredentials& token, std::shared_ptr<GlobalOptions> options,
                            RequestDispatcher dispatcher);
  ~TransportWithSharedCaches() override;

  TransportResult Head(const Request& request) override;
  TransportResult Get(const Request& request) override;
  TransportResult Post(const Request& request) override;
  TransportResult PostMultipart(const Request& request, const MultipartFile& file) override;
  TransportResult Put(const Request& request) override;
  TransportResult Delete(const Request& request) override;
  TransportResult Patch(const Request& request) override;
  TransportResult Options(const Request& request) override;

  bool HasDispatcher() const noexcept { return static_cast<bool>(dispatcher_); }

 private:
  TransportResult PrepareRequest(Handle requestHandle, const char* method, const Request& request, bool sendBody,
                                 bool dispatchable = true);
  TransportResult PerformRequest(const std::shared_ptr<CurlDetails::RequestScope>& scope, bool dispatchable);

  std::shared_ptr<GlobalOptions> options_;
  Endpoint endpoint_;
  BasicCredentials basic_;
  TokenCredentials token_;
  // The share handle and its locks. Requests handed to the dispatcher hold
  // them too: their easy handles use the share until they are cleaned up,
  // which may be after the transport is gone.
  std::shared_ptr<CurlShare> caches_;
  RequestDispatcher dispatcher_;
};

}  // namespace Http::Curl
