#pragma once
#include <curl/curl.h>

#include <cstddef>

// One curl easy handle per request. When the channel "curl" logs level 1,
// the handle writes curl's trace there, with secrets masked.
namespace Http::Curl {

class Handle {
 public:
  // Throws 0x02470007 "Failed to initialize curl handle".
  Handle();
  ~Handle();
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  CURL* Get() const noexcept { return handle_; }
  // Hands the handle over; the object is empty afterwards.
  CURL* Release() noexcept;

 private:
  CURL* handle_ = nullptr;
};

// CURLOPT_DEBUGFUNCTION: writes one line per call on "curl" at level 1.
// Header values that are secrets are masked; bodies are written as their size.
int DebugCallback(CURL* handle, curl_infotype kind, char* data, std::size_t size, void* user);

// curl_global_init once per process.
void EnsureCurlInitialized() noexcept;

}  // namespace Http::Curl
