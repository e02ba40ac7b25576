/*
 * Hands out platform thread-local slots and tracks the single one that carries a clean-up. Alloc
 * and Free change that registration under one lock; Get and Set go straight to the platform
 * without it.
 */
#include "core/threading/thread_local_storage.h"

#include "core/error/safe_assert.h"
#include "core/threading/static_mutex.h"
#include "platform/threading/thread_local_slots.h"

namespace Common {
namespace {

// The one slot with a clean-up; the platform calls it at thread end.
StaticMutex gRegistrationLock;
std::uint32_t gCallbackIndex = Tls::OUT_OF_INDEXES;
Tls::Cleanup gCallback = nullptr;

}  // namespace

std::uint32_t Tls::Alloc(Cleanup cleanup) noexcept {
  const auto key = Platform::TlsAlloc();
  if (key == OUT_OF_INDEXES || !cleanup) return key;
  StaticMutexLock lock(gRegistrationLock);
  if (gCallback) {
    ReportAssertionFailure("_Callback == 0", __FILE__, __LINE__);
    // The earlier slot stays allocated; only its clean-up is removed, so that the new slot is the
    // one left with a clean-up.
    Platform::TlsSetCleanup(gCallbackIndex, nullptr);
  }
  gCallbackIndex = key;
  gCallback = cleanup;
  Platform::TlsSetCleanup(key, cleanup);
  return key;
}

bool Tls::Free(std::uint32_t key) noexcept {
  SAFE_ASSERT(key != Common::Tls::OUT_OF_INDEXES);
  {
    StaticMutexLock lock(gRegistrationLock);
    // Cleared before the platform gets the index back, since it may hand out the same number
    // again. Freeing another slot leaves the registration alone.
    if (gCallback && gCallbackIndex == key) {
      gCallbackIndex = OUT_OF_INDEXES;
      gCallback = nullptr;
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
