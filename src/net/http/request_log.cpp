/*
 * Logs a request as a pair of lines bound to the lifetime of a ScopedLog. Both carry the same
 * number from a process-wide atomic counter, so the lines of concurrent requests can be matched.
 */
#include "net/http/request_log.h"

#include <atomic>

#include "logging/record/log.h"
#include "net/http/secret_mask.h"

namespace Http::Curl {
namespace {

constexpr const char* kChannel = "curl";
std::atomic<std::uint64_t> g_requestCounter{0};

}  // namespace

// The result is held by reference and read again in the destructor, so it must outlive this
// object. The URL is masked once, and both lines use that copy.
ScopedLog::ScopedLog(const std::string& method, const std::string& url, const TransportResult& result)
    : id_(++g_requestCounter), method_(method), url_(MaskUrl(url)), result_(result),
      start_(std::chrono::steady_clock::now()) {
  Logging::LogPrintf(Logging::CallerLocation::current(), Logging::INFORMATION, kChannel, "[%llu] +%s %s",
                     static_cast<unsigned long long>(id_), method_.c_str(), url_.c_str());
}

ScopedLog::~ScopedLog() {
  // Status 0 means that no response was recorded, so the opening line stays without a partner.
  if (result_.status == 0) return;
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_);
  Logging::LogPrintf(Logging::CallerLocation::current(), Logging::INFORMATION, kChannel,
                     "[%llu] -%s %s, code: %ld, elapsed time %llums", static_cast<unsigned long long>(id_),
                     method_.c_str(), url_.c_str(), static_cast<long>(result_.status),
                     static_cast<unsigned long long>(elapsed.count()));
}

}  // namespace Http::Curl
