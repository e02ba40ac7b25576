#pragma once
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "agent/config/tolvyn_config.h"
#include "agent/transfer/curl_handle_pool.h"
#include "agent/records/http_request.h"

// The HTTPS transport of the direct cloud client: one request per pooled
// handle, TLS checks and proxy from the agent-core configuration, the
// service limits (a HEAD: 5 s in all) against a silent peer. Every
// libcurl failure is a DirectConnection::Exception naming the failing step;
// HTTP error statuses are returned, not raised.
namespace Tlv {

class DirectConnection {
 public:
  class Exception : public std::exception {
   public:
    explicit Exception(std::string text) : text_(std::move(text)) {}
    const char* what() const noexcept override { return text_.c_str(); }

   private:
    std::string text_;
  };

  DirectConnection(std::uint16_t limit, bool verifyHost, bool verifyPeer);

  // The proxy of later transfers, as libcurl takes it; empty: none.
  void SetProxy(const std::string& proxy);

  tlv_http_response_t Perform(const std::string& method, const std::string& url, const std::vector<std::string>& headers,
                          const std::string& body);

 private:
  void Transfer(const CurlHandlePool::Handle& handle, const std::string& method, const std::string& url,
                const std::vector<std::string>& headers, const std::string& body, tlv_http_response_t& response);

  CurlHandlePool pool_;
  const bool verifyHost_;
  const bool verifyPeer_;
  std::mutex proxyLock_;
  std::string proxy_;
};

// The direct client's transport: two transfers at once, host and peer
// checks each on only when TLS verification is on too, the configured proxy.
std::unique_ptr<DirectConnection> MakeDirectConnection(const TolvynConfig& config);

}  // namespace Tlv
