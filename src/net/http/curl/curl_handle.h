#pragma once
#include <curl/curl.h>

#include <cstddef>

// The one owner of a curl easy handle in the program: the transport's
// requests, the web files and the agent's handle pool each hold theirs in
// one of these, so every handle is made after curl's global set-up and
// cleaned up exactly once. When the channel "curl" logs level 1, the handle
// writes curl's trace there, with secrets masked.
namespace Http::Curl {

class Handle {
 public:
  // Throws 0x02470007 "Failed to initialize curl handle".
  Handle();
  ~Handle();
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  // The moved-from object is empty (Get() is null) and only destroyed.
  Handle(Handle&& other) noexcept;
  Handle& operator=(Handle&& other) noexcept;

  CURL* Get() const noexcept { return handle_; }

 private:
  CURL* handle_ = nullptr;
};

// CURLOPT_DEBUGFUNCTION: writes one line per call on "curl" at level 1.
// Header values that are secrets are masked; bodies are written as their size.
int DebugCallback(CURL* handle, curl_infotype kind, char* data, std::size_t size, void* user);

// curl_global_init once per process.
void EnsureCurlInitialized() noexcept;

}  // namespace Http::Curl
