/*
 * Lends out easy handles by moving shared pointers between a free list and a busy list under one
 * lock. Acquire waits for a slot, and EndTransfer gives the handle back or, after AbortBusy took
 * it away, counts that abort down. While aborts are pending Acquire stays blocked, so new
 * transfers start after the old ones have ended.
 */
#include "agent/transfer/curl_handle_pool.h"

#include <algorithm>
#include <new>

#include "core/error/error.h"

namespace Tlv {

// The pool's callers know a failed handle as std::bad_alloc.
CurlHandlePool::Handle::Handle() try : curl_() {
} catch (const Common::Error&) {
  throw std::bad_alloc();
}

CurlHandlePool::Handle::~Handle() = default;

CurlHandlePool::CurlHandlePool(std::uint16_t limit) : limit_(limit) {}

CurlHandlePool::HandlePtr CurlHandlePool::Acquire() {
  std::unique_lock<std::mutex> guard(lock_);
  // One condition for both waits: a waiter that needs a slot and the end of
  // the aborts must not sleep on one while the other is signalled.
  changed_.wait(guard, [this] { return busyCount_ < limit_ && pendingAborts_ == 0; });
  // Made before the count rises: if construction throws, busyCount_ is unchanged and the slot
  // stays available.
  if (free_.empty()) free_.push_back(std::make_shared<Handle>());
  busy_.splice(busy_.end(), free_, free_.begin());
  ++busyCount_;
  return busy_.back();
}

void CurlHandlePool::Release(const HandlePtr& handle) {
  std::lock_guard<std::mutex> guard(lock_);
  const auto found = std::find(busy_.begin(), busy_.end(), handle);
  if (found == busy_.end()) return;
  free_.splice(free_.end(), busy_, found);
  --busyCount_;
  changed_.notify_all();
}

void CurlHandlePool::AbortBusy() {
  std::lock_guard<std::mutex> guard(lock_);
  for (const HandlePtr& handle : busy_) handle->aborted_ = true;
  // With 2 handles lent, pendingAborts_ rises by 2 and Acquire stays blocked until both transfers
  // have been counted down.
  pendingAborts_ += busyCount_;
  // Aborted handles never go back to free_; the last shared pointer to one destroys it.
  busy_.clear();
  busyCount_ = 0;
  changed_.notify_all();
}

bool CurlHandlePool::IsAborting() const {
  std::lock_guard<std::mutex> guard(lock_);
  return pendingAborts_ > 0;
}

void CurlHandlePool::FinishAborted() {
  std::lock_guard<std::mutex> guard(lock_);
  FinishAbortedLocked();
}

void CurlHandlePool::FinishAbortedLocked() {
  if (pendingAborts_ == 0) return;
  if (--pendingAborts_ == 0) changed_.notify_all();
}

bool CurlHandlePool::EndTransfer(const HandlePtr& handle) {
  std::lock_guard<std::mutex> guard(lock_);
  if (handle->aborted_) {
    // settled_ keeps a second EndTransfer for the same handle from counting down another
    // transfer's abort.
    if (!handle->settled_) {
      handle->settled_ = true;
      FinishAbortedLocked();
    }
    return true;
  }
  const auto found = std::find(busy_.begin(), busy_.end(), handle);
  if (found != busy_.end()) {
    free_.splice(free_.end(), busy_, found);
    --busyCount_;
    changed_.notify_all();
  }
  return false;
}

}  // namespace Tlv
