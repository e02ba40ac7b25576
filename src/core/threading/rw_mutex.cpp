/*
 * Implements the lock with a reader list, a write owner and a semaphore for blocked threads. A
 * thread that cannot enter announces itself in WaitCount, gives up Guard, waits, and then tests
 * the state again. A read unlock or the last write unlock signals one count for each announced
 * thread.
 */
#include "core/threading/rw_mutex.h"

#include "core/error/safe_assert.h"
#include "core/threading/thread_id.h"

#include <utility>

namespace Common {
namespace {

template <class Node>
void DeleteList(Node* list) noexcept {
  while (list) delete std::exchange(list, list->Next);
}

}  // namespace

RWMutex::RWMutex() = default;

RWMutex::~RWMutex() {
  SAFE_ASSERT(WrOwnerId == 0 && RecursionCount == 0 && WaitCount == 0);
  DeleteList(Readers);
  DeleteList(FreeList);
}

void RWMutex::WakeWaiters() {
  if (WaitCount > 0) {
    // Three announced waiters get three counts, and the reset to zero keeps the next release from
    // signalling them again.
    Waiting.Signal(static_cast<std::uint32_t>(WaitCount));
    WaitCount = 0;
  }
}

void RWMutex::WaitUnlocked() {
  // Announced while Guard is still held: a release that comes before the wait begins leaves its
  // count in the semaphore, so the wake-up is not lost.
  ++WaitCount;
  Guard.unlock();
  try {
    Waiting.Wait();
  } catch (...) {
    // The caller's lock_guard unlocks Guard while the exception passes, so it must be held again
    // first.
    Guard.lock();
    throw;
  }
  Guard.lock();
}

void RWMutex::LockRead() {
  const std::uint64_t id = GetCurrentThreadId();
  SAFE_ASSERT(id != 0);
  std::lock_guard<std::mutex> lock(Guard);
  while (WrOwnerId != 0 && WrOwnerId != id) WaitUnlocked();
  // Nodes are reused and deleted only by the destructor, so repeated read locks seldom allocate.
  ReaderNode* node = FreeList;
  if (node)
    FreeList = node->Next;
  else
    node = new ReaderNode;
  node->ThreadId = id;
  node->Next = Readers;
  Readers = node;
  ++ReaderCount;
}

void RWMutex::LockWrite() {
  const std::uint64_t id = GetCurrentThreadId();
  SAFE_ASSERT(id != 0);
  std::lock_guard<std::mutex> lock(Guard);
  for (;;) {
    if (WrOwnerId == id) {
      ++RecursionCount;
      return;
    }
    if (WrOwnerId == 0) {
      bool onlyOwnReads = true;
      // An empty list passes too, so a free lock is taken the same way. Reads by threads 7 and 7
      // let thread 7 in; reads by 7 and 9 make it wait.
      for (auto* node = Readers; node; node = node->Next) onlyOwnReads = onlyOwnReads && node->ThreadId == id;
      if (onlyOwnReads) {
        // A sole reader upgrades; its read locks stay.
        WrOwnerId = id;
        RecursionCount = 1;
        return;
      }
      if (ReaderCount == 0) {
        // Nodes left by unmatched unlocks: the count says nobody reads.
        WrOwnerId = id;
        RecursionCount = 1;
        // Readers is not null here, since an empty list would have passed the test above.
        ReaderNode* last = Readers;
        while (last->Next) last = last->Next;
        last->Next = FreeList;
        FreeList = std::exchange(Readers, nullptr);
        return;
      }
    }
    WaitUnlocked();
  }
}

void RWMutex::UnlockRead() {
  const std::uint64_t id = GetCurrentThreadId();
  SAFE_ASSERT(id != 0);
  SAFE_ASSERT(WrOwnerId == 0 || WrOwnerId == id);
  std::lock_guard<std::mutex> lock(Guard);
  for (ReaderNode** link = &Readers; *link; link = &(*link)->Next) {
    // Any node of this thread will do, as its read locks are interchangeable.
    if ((*link)->ThreadId != id) continue;
    ReaderNode* node = *link;
    *link = node->Next;
    node->Next = FreeList;
    FreeList = node;
    break;
  }
  --ReaderCount;
  WakeWaiters();
}

void RWMutex::UnlockWrite() {
  SAFE_ASSERT(WrOwnerId == 0 || WrOwnerId == Common::GetCurrentThreadId());
  // Needs no Guard, as only the owner changes this count. After two LockWrite calls it goes from 2
  // to 1 and returns, then from 1 to 0 and releases.
  if (--RecursionCount > 0) return;
  std::lock_guard<std::mutex> lock(Guard);
  WrOwnerId = 0;
  WakeWaiters();
}

}  // namespace Common
