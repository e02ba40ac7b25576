/*
 * Wraps a curl easy handle whose calls return curl's result code as an int, 0 meaning success.
 * Options are set first, then Perform blocks until the transfer ends, and GetInfo reads its
 * results.
 */
#include "net/http/curl_easy.h"

#include "net/http/curl_handle.h"

namespace CurlFile {

CurlHandle::CurlHandle() {
  // Comes first because curl_easy_init would otherwise do the global set-up itself, outside the
  // once-per-process guard.
  Http::Curl::EnsureCurlInitialized();
  handle_ = curl_easy_init();
}

CurlHandle::~CurlHandle() {
  if (handle_ != nullptr) curl_easy_cleanup(handle_);
}

CurlEasyImpl::CurlEasyImpl() : handle_(std::make_shared<CurlHandle>()) {}

int CurlEasyImpl::SetOption(CURLoption option, long value) { return curl_easy_setopt(handle_->Get(), option, value); }

// Curl keeps a pointer such as a callback's user data without copying its target, which must then
// outlive the transfer.
int CurlEasyImpl::SetOption(CURLoption option, void* value) { return curl_easy_setopt(handle_->Get(), option, value); }

// curl copies text options, so the caller's text need not outlive the call.
int CurlEasyImpl::SetOption(CURLoption option, const std::string& value) {
  return curl_easy_setopt(handle_->Get(), option, value.c_str());
}

int CurlEasyImpl::GetInfo(CURLINFO info, double* value) { return curl_easy_getinfo(handle_->Get(), info, value); }

// A list such as CURLINFO_COOKIELIST belongs to the caller, who releases it with
// curl_slist_free_all.
int CurlEasyImpl::GetInfo(CURLINFO info, curl_slist** value) { return curl_easy_getinfo(handle_->Get(), info, value); }

// The text belongs to the handle and must not be freed by the caller.
int CurlEasyImpl::GetInfo(CURLINFO info, char** value) { return curl_easy_getinfo(handle_->Get(), info, value); }

int CurlEasyImpl::GetInfo(CURLINFO info, long* value) { return curl_easy_getinfo(handle_->Get(), info, value); }

int CurlEasyImpl::Perform() { return curl_easy_perform(handle_->Get()); }

}  // namespace CurlFile
