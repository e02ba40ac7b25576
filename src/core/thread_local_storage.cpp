/*
 * Wraps the platform's thread-local slots and keeps a record of the one slot that has a clean-up.
 * Alloc fills that record and Free empties it, both under the same static lock. Get and Set go
 * straight to the platform without the lock.
 */
#include "core/thread_local_storage.h"

#include "core/safe_assert.h"
#include "core/static_mutex.h"
#include "platform/tls.h"

namespace Common {
namespace {

// The one slot with a clean-up; the platform calls it at thread end.
StaticMutex gRegistrationLock;
std::uint32_t gCallbackIndex = Tls::OUT_OF_INDEXES;
Tls::Cleanup _Callback = nullptr;

}  // namespace

std::uint32_t Tls::Alloc(Cleanup cleanup) noexcept {
  const auto key = Platform::TlsAlloc();
  if (key == OUT_OF_INDEXES || !cleanup) return key;
  StaticMutexLock lock(gRegistrationLock);
  SAFE_ASSERT(_Callback == 0);
  // A second clean-up replaces the first, whose slot stays allocated but is no longer cleaned at
  // thread end.
  if (_Callback) Platform::TlsSetCleanup(gCallbackIndex, nullptr);
  gCallbackIndex = key;
  _Callback = cleanup;
  Platform::TlsSetCleanup(key, cleanup);
  return key;
}

bool Tls::Free(std::uint32_t key) noexcept {
  SAFE_ASSERT(key != Common::Tls::OUT_OF_INDEXES);
  {
    StaticMutexLock lock(gRegistrationLock);
    if (_Callback && gCallbackIndex == key) {
      // Forgotten before the key is released, so that a later Alloc does not switch off the
      // clean-up of a key given out again.
      gCallbackIndex = OUT_OF_INDEXES;
      _Callback = nullptr;
    }
  }
  return Platform::TlsFree(key);
}

void* Tls::Get(std::uint32_t key) noexcept {
  SAFE_ASSERT(key != Common::Tls::OUT_OF_INDEXES);
  return Platform::TlsGetValue(key);
}

bool Tls::Set(std::uint32_t key, void* value) noexcept {
  SAFE_ASSERT(key != Common::Tls::OUT_OF_INDEXES);
  return Platform::TlsSetValue(key, value);
}

}  // namespace Common
