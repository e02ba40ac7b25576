#pragma once
#include <curl/curl.h>

#include <string>
#include <vector>

#include "agent/transfer/curl_handle_pool.h"
#include "agent/records/http_request.h"

// What every transfer of the library shares: collecting the reply, the
// header list, and stopping a transfer that an abort took away.
namespace Tlv {

// Replies larger than this are cut off as a failed transfer.
inline constexpr std::size_t kMaxReplyBody = 16 * 1024 * 1024;
inline constexpr std::size_t kMaxReplyHeaders = 256 * 1024;

// Collects the body and the header lines (each cut at its first CR LF) of a
// transfer into the response; it must outlive the transfer.
class ReplyCollector {
 public:
  explicit ReplyCollector(tlv_http_response_t& response) : response_(response) {}
  void Install(CURL* curl);

 private:
  static std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user);
  static std::size_t WriteHeader(char* data, std::size_t size, std::size_t count, void* user);
  tlv_http_response_t& response_;
  std::size_t headerBytes_ = 0;
};

// Ends the transfer with CURLE_ABORTED_BY_CALLBACK soon after the pool
// marks the handle aborted or the calling thread's call is cancelled
// (core/threading/call_cancellation.h).
void StopWhenAborted(CURL* curl, const CurlHandlePool::Handle& handle);

// A curl_slist freed with its owner.
class HeaderList {
 public:
  HeaderList() = default;
  ~HeaderList();
  HeaderList(const HeaderList&) = delete;
  HeaderList& operator=(const HeaderList&) = delete;
  // Raises std::bad_alloc when libcurl cannot add the line.
  void Append(const std::string& line);
  curl_slist* Get() const noexcept { return list_; }

 private:
  curl_slist* list_ = nullptr;
};

// The URL as logged: its query and user information hidden, since either may
// carry a secret.
std::string LoggableUrl(const std::string& url);

}  // namespace Tlv
