#pragma once
#include <chrono>
#include <cstdint>
#include <string>

#include "net/http/http_types.h"

namespace Http::Curl {

// The request lines on the channel "curl" at level 2: "[id] +METHOD URL"
// when opened and, when a response came, "[id] -METHOD URL, code: N,
// elapsed time Nms" when closed. Secret query values are masked.
class ScopedLog {
 public:
  ScopedLog(const std::string& method, const std::string& url, const TransportResult& result);
  ~ScopedLog();
  ScopedLog(const ScopedLog&) = delete;
  ScopedLog& operator=(const ScopedLog&) = delete;

 private:
  std::uint64_t id_;
  std::string method_;
  std::string url_;
  const TransportResult& result_;
  std::chrono::steady_clock::time_point start_;
};

}  // namespace Http::Curl
