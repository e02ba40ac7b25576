/*
 * Connects transfers to libcurl's callbacks and prepares what goes in and out of them: replies are
 * collected up to fixed limits, an abort is noticed through the progress callback, and URLs are
 * masked for the log. Collector, handle and header list reach libcurl as bare pointers, so they
 * have to outlive the transfer.
 */
#include "agent/transfer/transfer_io.h"

#include <new>

#include "core/threading/call_cancellation.h"
#include "platform/system/hidden_value.h"

namespace Tlv {

std::size_t ReplyCollector::WriteBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* collector = static_cast<ReplyCollector*>(user);
  const std::size_t bytes = size * count;
  // Returning fewer bytes than were offered makes libcurl fail the transfer with a write error.
  if (collector->response_.body.size() + bytes > kMaxReplyBody) return 0;
  collector->response_.body.append(data, bytes);
  return bytes;
}

std::size_t ReplyCollector::WriteHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto* collector = static_cast<ReplyCollector*>(user);
  const std::size_t bytes = size * count;
  collector->headerBytes_ += bytes;
  if (collector->headerBytes_ > kMaxReplyHeaders) return 0;
  std::string line(data, bytes);
  // The line that ends the headers is just "\r\n" and is stored as an empty string.
  const std::size_t end = line.find("\r\n");
  if (end != std::string::npos) line.resize(end);
  collector->response_.headers.push_back(std::move(line));
  return bytes;
}

void ReplyCollector::Install(CURL* curl) {
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &WriteBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &WriteHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, this);
}

namespace {

int CheckAbort(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<const CurlHandlePool::Handle*>(user)->Aborted() || Common::IsCallCancelled() ? 1 : 0;
}

}  // namespace

void StopWhenAborted(CURL* curl, const CurlHandlePool::Handle& handle) {
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &CheckAbort);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &handle);
  // libcurl calls the progress function just while NOPROGRESS is 0; a nonzero return from it ends
  // the transfer.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
}

HeaderList::~HeaderList() { curl_slist_free_all(list_); }

void HeaderList::Append(const std::string& line) {
  curl_slist* appended = curl_slist_append(list_, line.c_str());
  // The old list is intact after a failure and is freed by the destructor.
  if (appended == nullptr) throw std::bad_alloc();
  list_ = appended;
}

std::string LoggableUrl(const std::string& url) {
  std::string shown = url;
  const std::size_t query = shown.find('?');
  if (query != std::string::npos) shown = shown.substr(0, query + 1) + Platform::kHiddenValue;
  const std::size_t scheme = shown.find("://");
  const std::size_t hostStart = scheme == std::string::npos ? 0 : scheme + 3;
  const std::size_t at = shown.find('@', hostStart);
  const std::size_t slash = shown.find('/', hostStart);
  if (at != std::string::npos && (slash == std::string::npos || at < slash)) {
    shown = shown.substr(0, hostStart) + Platform::kHiddenValue + shown.substr(at);
  }
  return shown;
}

}  // namespace Tlv
