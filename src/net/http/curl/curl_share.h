#pragma once
#include <curl/curl.h>

#include <mutex>

// One libcurl share object with its locks: the easy handles attached to it
// reuse each other's DNS results, TLS sessions and open connections (and
// cookies when asked), also across easy handles that come and go. Each kind
// of shared data has a mutex of its own, so handles on different threads may
// use the share at once. An attached handle must be cleaned up (or attached
// elsewhere) before the share goes: its users hold it by shared_ptr.
namespace Http::Curl {

class CurlShare {
 public:
  // Throws 0x02470007 "Failed to initialize curl share".
  explicit CurlShare(bool withCookies);
  ~CurlShare();
  CurlShare(const CurlShare&) = delete;
  CurlShare& operator=(const CurlShare&) = delete;

  CURLSH* Get() const noexcept { return share_; }

 private:
  static void Lock(CURL* handle, curl_lock_data data, curl_lock_access access, void* share);
  static void Unlock(CURL* handle, curl_lock_data data, void* share);

  CURLSH* share_ = nullptr;
  std::mutex mutexes_[CURL_LOCK_DATA_LAST];
};

}  // namespace Http::Curl
