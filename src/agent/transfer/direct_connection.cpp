/*
 * Performs blocking HTTP requests, each on its own pooled libcurl handle, and returns the reply
 * with its status. Perform borrows a handle, Transfer configures it from scratch and runs it, and
 * the handle goes back to the pool on success and failure alike. A libcurl error becomes an
 * exception through Check. The proxy may change between transfers and therefore has its own lock.
 */
#include "agent/transfer/direct_connection.h"

#include <curl/curl.h>

#include <cstring>

#include "agent/text/environment_value.h"
#include "agent/transfer/library_settings.h"
#include "agent/transfer/transfer_io.h"
#include "net/http/curl/curl_transfer_policy.h"
#include "net/http/service_limits.h"

namespace Tlv {
namespace {

constexpr int kHeadTimeoutSeconds = 5;

void Check(CURLcode code, const std::string& step) {
  // The step prefix tells failures apart: a failed transfer reads "Perform::perform: " followed by
  // libcurl's text.
  if (code != CURLE_OK) throw DirectConnection::Exception(step + ": " + curl_easy_strerror(code));
}

template <typename Value>
void SetOption(CURL* curl, CURLoption option, Value value, const char* step) {
  Check(curl_easy_setopt(curl, option, value), step);
}

void SetMethod(CURL* curl, const std::string& method) {
  if (method == "GET") return Check(curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L), method);
  if (method == "POST") return Check(curl_easy_setopt(curl, CURLOPT_POST, 1L), method);
  if (method == "HEAD") return Check(curl_easy_setopt(curl, CURLOPT_NOBODY, 1L), method);
  // A PUT sends its body as post fields, which would turn an upload into a
  // POST; named as a custom method it stays a PUT.
  SetOption(curl, CURLOPT_CUSTOMREQUEST, method.c_str(), "Perform::setopt::CURLOPT_CUSTOMREQUEST");
}

}  // namespace

DirectConnection::DirectConnection(std::uint16_t limit, bool verifyHost, bool verifyPeer)
    : pool_(limit), verifyHost_(verifyHost), verifyPeer_(verifyPeer) {}

void DirectConnection::SetProxy(const std::string& proxy) {
  std::lock_guard<std::mutex> guard(proxyLock_);
  proxy_ = proxy;
}

tlv_http_response_t DirectConnection::Perform(const std::string& method, const std::string& url,
                                          const std::vector<std::string>& headers, const std::string& body) {
  const CurlHandlePool::HandlePtr handle = pool_.Acquire();
  tlv_http_response_t response;
  try {
    Transfer(*handle, method, url, headers, body, response);
  } catch (...) {
    // Without this a failed transfer would keep its slot; with a limit of 2, two failures would
    // leave Acquire waiting forever.
    pool_.EndTransfer(handle);
    throw;
  }
  pool_.EndTransfer(handle);
  return response;
}

void DirectConnection::Transfer(const CurlHandlePool::Handle& handle, const std::string& method,
                                const std::string& url, const std::vector<std::string>& headers,
                                const std::string& body, tlv_http_response_t& response) {
  CURL* curl = handle.Get();
  // A reused handle still carries the options of its last transfer, among them pointers to a
  // header list and a collector that are gone. The reset clears them, while libcurl keeps its open
  // connections for reuse.
  curl_easy_reset(curl);
  SetMethod(curl, method);
  // libcurl's trace shows every header, credentials included: only on request.
  SetOption(curl, CURLOPT_VERBOSE, EnvironmentFlagSet(L"TOLVYN_CONNECT_VERBOSE") ? 1L : 0L,
            "Perform::setopt::CURLOPT_VERBOSE");
  Http::TransferPolicy policy;
  policy.tls.verifyHost = verifyHost_;
  policy.tls.verifyPeer = verifyPeer_;
  {
    // Copied under the lock, so a later SetProxy from another thread affects the transfers after
    // this one.
    std::lock_guard<std::mutex> guard(proxyLock_);
    policy.proxy.address = proxy_;
  }
  // A HEAD gives up sooner than the service limits.
  if (method == "HEAD") policy.timeoutSeconds = kHeadTimeoutSeconds;
  Http::Curl::ApplyTransferPolicy(curl, Http::WithServiceLimits(policy), [](CURLcode code, const char* option) {
    Check(code, std::string("Perform::setopt::") + option);
  });
  // Declared in this frame because libcurl keeps just a pointer to the list, which must stay valid
  // until curl_easy_perform returns.
  HeaderList list;
  for (const std::string& line : headers) list.Append(line);
  SetOption(curl, CURLOPT_URL, url.c_str(), "Perform::setopt::CURLOPT_URL");
  if (method != "HEAD" && method != "GET") {
    SetOption(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(std::strlen(body.c_str())),
              "Perform::setopt::CURLOPT_POSTFIELDSIZE");
    // libcurl does not copy post fields; the caller's body outlives the blocking perform below.
    SetOption(curl, CURLOPT_POSTFIELDS, body.c_str(), "Perform::setopt::CURLOPT_POSTFIELDS");
  }
  SetOption(curl, CURLOPT_HTTPHEADER, list.Get(), "Perform::setopt::CURLOPT_HTTPHEADER");
  ReplyCollector collector(response);
  collector.Install(curl);
  // Transfers may run on several threads, where libcurl's use of signals for timeouts would be
  // unsafe.
  SetOption(curl, CURLOPT_NOSIGNAL, 1L, "Perform::setopt::CURLOPT_NOSIGNAL");
  Check(curl_easy_perform(curl), "Perform::perform");
  long status = 0;
  Check(curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status), "Perform::getinfo::CURLINFO_RESPONSE_CODE");
  response.status = static_cast<std::int32_t>(status);
}

std::unique_ptr<DirectConnection> MakeDirectConnection(const TolvynConfig& config) {
  auto connection = std::make_unique<DirectConnection>(kDirectHandleLimit, config.verifyTls && config.verifyHost,
                                                       config.verifyTls && config.verifyPeer);
  connection->SetProxy(config.httpProxy);
  return connection;
}

}  // namespace Tlv
