/*
 * Owns a curl easy handle and sends curl's debug output to the log. Creating a handle first
 * initializes curl for the whole process, then attaches the debug callback if the curl channel
 * logs at trace level.
 */
#include "net/http/curl/curl_handle.h"

#include <mutex>
#include <string>
#include <utility>

#include "core/error/error.h"
#include "logging/record/log.h"
#include "net/http/http_errors.h"
#include "net/http/secret_mask.h"

namespace Http::Curl {
namespace {

constexpr const char* kChannel = "curl";

bool IsTrimmed(char c) { return c == ':' || c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

void EnsureCurlInitialized() noexcept {
  // Threads that arrive during the first call wait until it ends, so none creates a handle too
  // early.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

Handle::Handle() {
  EnsureCurlInitialized();
  handle_ = curl_easy_init();
  if (handle_ == nullptr) {
    throw Common::Error(COMMON_ERROR_LOCATION, kInitializationError, L"Failed to initialize curl handle");
  }
  // Checked only here: a later change of the log level does not affect handles that already exist.
  if (Logging::CheckLevel(kChannel, Logging::DEBUG_TRACE)) {
    curl_easy_setopt(handle_, CURLOPT_DEBUGFUNCTION, &DebugCallback);
    curl_easy_setopt(handle_, CURLOPT_VERBOSE, 1L);
  }
}

Handle::~Handle() {
  if (handle_ != nullptr) curl_easy_cleanup(handle_);
}

// The source is left null, so its destructor frees nothing.
Handle::Handle(Handle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}

Handle& Handle::operator=(Handle&& other) noexcept {
  // Without this check, assigning a handle to itself would clean up the one it keeps.
  if (this != &other) {
    if (handle_ != nullptr) curl_easy_cleanup(handle_);
    handle_ = std::exchange(other.handle_, nullptr);
  }
  return *this;
}

int DebugCallback(CURL*, curl_infotype kind, char* data, std::size_t size, void*) {
  try {
    switch (kind) {
      case CURLINFO_TEXT:
      case CURLINFO_HEADER_IN:
      case CURLINFO_HEADER_OUT: {
        // curl's data has no terminating zero, so the text is built from the size.
        std::string text(data, size);
        bool onlyBlanks = true;
        for (char c : text) onlyBlanks = onlyBlanks && IsBlank(c);
        // Skips pieces such as the bare "\r\n" that ends a header block.
        if (onlyBlanks) return 0;
        std::size_t end = text.size();
        while (end > 0 && IsTrimmed(text[end - 1])) --end;
        // "Host: a\r\n" becomes "Host: a", and "Accept:\r\n" loses its colon too. Text made only
        // of trimmed characters, such as ":", is kept whole.
        if (end > 0) text.resize(end);
        // Masking comes before the log call, so the unmasked header text is not what gets written.
        text = MaskHeaderText(text);
        const char* format = kind == CURLINFO_TEXT        ? "== Info: %s"
                             : kind == CURLINFO_HEADER_IN ? "<= Recv header: %s"
                                                          : "=> Send header: %s";
        Logging::LogPrintf(Logging::CallerLocation::current(), Logging::DEBUG_TRACE, kChannel, format, text.c_str());
        break;
      }
      // Bodies are logged by size alone, never by content.
      case CURLINFO_DATA_IN:
      case CURLINFO_DATA_OUT:
        if (size == 0) return 0;
        Logging::LogPrintf(Logging::CallerLocation::current(), Logging::DEBUG_TRACE, kChannel,
                           kind == CURLINFO_DATA_IN ? "<= Recv data: %lu bytes" : "=> Send data: %lu bytes",
                           static_cast<unsigned long>(size));
        break;
      case CURLINFO_SSL_DATA_IN:
      case CURLINFO_SSL_DATA_OUT:
        Logging::LogPrintf(Logging::CallerLocation::current(), Logging::DEBUG_TRACE, kChannel,
                           kind == CURLINFO_SSL_DATA_IN ? "<= Recv SSL data: %lu bytes"
                                                        : "=> Send SSL data: %lu bytes",
                           static_cast<unsigned long>(size));
        break;
      default:
        break;
    }
  } catch (...) {
  }
  // curl expects 0 from this callback. Exceptions end above because they must not pass through
  // curl's C code, so a failed log line does not stop the transfer.
  return 0;
}

}  // namespace Http::Curl
