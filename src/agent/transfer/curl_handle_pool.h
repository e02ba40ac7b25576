#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>

#include "net/http/curl/curl_handle.h"

// The libcurl easy handles of one connection: reused between transfers,
// at most `limit` lent out at once, and every transfer in flight abortable.
// After an abort no transfer starts until every aborted one has ended.
namespace Tlv {

class CurlHandlePool {
 public:
  // One easy handle; it lives as long as the pool or a transfer holds it,
  // so a transfer that an abort took away still owns a live handle.
  class Handle {
   public:
    Handle();
    ~Handle();
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    CURL* Get() const noexcept { return curl_.Get(); }
    // Set once an abort took the handle away; a transfer polls it to stop.
    bool Aborted() const noexcept { return aborted_.load(); }

   private:
    friend class CurlHandlePool;
    Http::Curl::Handle curl_;
    std::atomic<bool> aborted_{false};
    bool settled_ = false;  // the abort has been counted down (under the pool's lock)
  };
  using HandlePtr = std::shared_ptr<Handle>;

  explicit CurlHandlePool(std::uint16_t limit);
  CurlHandlePool(const CurlHandlePool&) = delete;
  CurlHandlePool& operator=(const CurlHandlePool&) = delete;

  // A handle for one transfer: waits while `limit` are lent out, then while
  // aborted transfers are still running. Raises std::bad_alloc when libcurl
  // cannot make a handle (no slot is taken then).
  HandlePtr Acquire();
  // Gives a lent handle back; a handle the pool no longer lends is ignored.
  void Release(const HandlePtr& handle);
  // Takes every lent handle away and marks it aborted; each such transfer
  // must end with FinishAborted.
  void AbortBusy();
  bool IsAborting() const;
  // An aborted transfer has ended.
  void FinishAborted();

  // The end of every transfer, whatever its outcome: Release, or
  // FinishAborted when an abort took the handle, exactly once per abort.
  // True when the transfer was aborted.
  bool EndTransfer(const HandlePtr& handle);

 private:
  void FinishAbortedLocked();

  const std::uint16_t limit_;
  mutable std::mutex lock_;
  std::condition_variable changed_;  // a slot was freed or the aborts finished
  std::list<HandlePtr> free_;
  std::list<HandlePtr> busy_;
  std::uint64_t busyCount_ = 0;
  std::uint64_t pendingAborts_ = 0;
};

}  // namespace Tlv
