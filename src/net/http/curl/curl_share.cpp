/*
 * Creates a libcurl share object and supplies the locks curl needs to use it from several threads.
 * Curl calls Lock and Unlock around its access to shared data, and the user pointer leads both
 * back to this object's mutexes. That pointer is the object's own address, so the object has to
 * stay in place while curl uses the share.
 */
#include "net/http/curl/curl_share.h"

#include "core/error/error.h"
#include "core/error/safe_assert.h"
#include "logging/record/log.h"
#include "net/http/curl/curl_handle.h"
#include "net/http/http_errors.h"

namespace Http::Curl {

CurlShare::CurlShare(bool withCookies) {
  EnsureCurlInitialized();
  share_ = curl_share_init();
  if (share_ == nullptr) {
    throw Common::Error(COMMON_ERROR_LOCATION, kInitializationError, L"Failed to initialize curl share");
  }
  // Cookies are left out unless asked for, as sharing them lets one handle send what another
  // received.
  if (withCookies) curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
  curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
  curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
  curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
  curl_share_setopt(share_, CURLSHOPT_LOCKFUNC, &CurlShare::Lock);
  curl_share_setopt(share_, CURLSHOPT_UNLOCKFUNC, &CurlShare::Unlock);
  curl_share_setopt(share_, CURLSHOPT_USERDATA, this);
}

CurlShare::~CurlShare() {
  // Curl refuses with CURLSHE_IN_USE while an easy handle is still attached. A destructor has no
  // caller to return the code to, so it is logged.
  const CURLSHcode code = curl_share_cleanup(share_);
  if (code != CURLSHE_OK) {
    Logging::LogPrintf(Logging::CallerLocation::current(), Logging::ERROR_TRACE, nullptr,
                       "Failed to release curl cache, error %d", static_cast<int>(code));
  }
}

// The access kind is ignored: shared and exclusive access both take the mutex exclusively.
void CurlShare::Lock(CURL*, curl_lock_data data, curl_lock_access, void* share) {
  // The kind of data is the index into the mutex array, so it must lie below CURL_LOCK_DATA_LAST.
  // Unlock makes the same test, so a call refused here is refused there too.
  if (!SAFE_ASSERT(data != CURL_LOCK_DATA_NONE && data < CURL_LOCK_DATA_LAST)) return;
  static_cast<CurlShare*>(share)->mutexes_[data].lock();
}

void CurlShare::Unlock(CURL*, curl_lock_data data, void* share) {
  if (!SAFE_ASSERT(data != CURL_LOCK_DATA_NONE && data < CURL_LOCK_DATA_LAST)) return;
  static_cast<CurlShare*>(share)->mutexes_[data].unlock();
}

}  // namespace Http::Curl
