/*
 * Runs timers from one worker thread that sleeps until the earliest deadline in a sorted set. Get
 * hands out the live monitor through a weak pointer or builds one with its thread. Add and Remove
 * edit the set under Lock, and Wake tells the thread that its sleep may be too long or that Stop
 * is set. Monitor and thread share Data, so it outlives whichever ends first.
 */
#include "core/threading/timeout_monitor.h"

#include <set>

#include "core/threading/event.h"
#include "core/threading/mutex.h"
#include "core/threading/static_mutex.h"
#include "core/threading/thread_id.h"
#include "core/threading/thread_pool.h"
#include "core/threading/timeout_impl.h"
#include "core/threading/timeout_tick.h"

namespace Common {
namespace {

struct ByDeadline {
  bool operator()(const std::shared_ptr<TimeoutImpl>& left, const std::shared_ptr<TimeoutImpl>& right) const noexcept {
    if (left->GetDeadline() != right->GetDeadline()) return left->GetDeadline() < right->GetDeadline();
    // The address breaks ties, so two timers due at the same tick both stay in the set.
    return left.get() < right.get();
  }
};

// Leaked: timers may be made and dropped during static destruction.
StaticMutex gCurrentLock;
std::weak_ptr<TimeoutMonitor>* gCurrent = nullptr;

}  // namespace

struct TimeoutMonitor::Data {
  Mutex Lock;
  Event Wake{false, false};
  std::set<std::shared_ptr<TimeoutImpl>, ByDeadline> Timers;
  std::atomic<bool> Stop{false};
  std::unique_ptr<ThreadAccessor> Thread;
};

std::shared_ptr<TimeoutMonitor> TimeoutMonitor::Get() {
  StaticMutexLock lock(gCurrentLock);
  if (!gCurrent) gCurrent = new std::weak_ptr<TimeoutMonitor>;
  if (auto monitor = gCurrent->lock()) return monitor;
  auto data = std::make_shared<Data>();
  auto monitor = std::make_shared<TimeoutMonitor>(data);
  auto threadData = std::make_unique<std::shared_ptr<Data>>(data);
  // If this throws, threadData still owns the box and gCurrent is unchanged, so the next Get
  // starts afresh.
  data->Thread = ThreadPool::CreateThread(ThreadProc, threadData.get(), THREAD_PRIORITY_LEVEL_NORMAL);
  threadData.release();  // the thread owns it now
  *gCurrent = monitor;
  return monitor;
}

TimeoutMonitor::TimeoutMonitor(std::shared_ptr<Data> data) noexcept : Shared(std::move(data)) {}

TimeoutMonitor::~TimeoutMonitor() {
  // Stop is set before Wake, so that the woken thread sees it.
  Shared->Stop.store(true);
  Shared->Wake.Set();
  if (Shared->Thread && Shared->Thread->GetId() != GetCurrentThreadId()) Shared->Thread->Join();
}

void TimeoutMonitor::Add(const std::shared_ptr<TimeoutImpl>& timer) {
  MutexLock lock(Shared->Lock);
  const auto inserted = Shared->Timers.insert(timer).first;
  // Only a new earliest timer shortens the sleep; a later one is covered by the wait already
  // running.
  if (inserted == Shared->Timers.begin()) Shared->Wake.Set();
}

void TimeoutMonitor::Remove(const std::shared_ptr<TimeoutImpl>& timer) {
  MutexLock lock(Shared->Lock);
  Shared->Timers.erase(timer);
}

std::uint32_t TimeoutMonitor::ThreadProc(void* raw) {
  std::shared_ptr<Data> data = std::move(*std::unique_ptr<std::shared_ptr<Data>>(static_cast<std::shared_ptr<Data>*>(raw)));
  data->Wake.Wait(Platform::Win32::INFINITE);
  while (!data->Stop.load()) {
    const auto now = GetTimeoutTickCount();
    std::uint32_t wait = Platform::Win32::INFINITE;
    data->Lock.Lock();
    while (!data->Timers.empty()) {
      auto first = *data->Timers.begin();
      if (first->GetDeadline() > now) {
        // With now at 1200 and a deadline of 1500, the thread sleeps 300 ms unless woken.
        wait = static_cast<std::uint32_t>(first->GetDeadline() - now);
        break;
      }
      data->Timers.erase(data->Timers.begin());
      // Never fire under the monitor's mutex: the timer's mutex comes first.
      data->Lock.Unlock();
      first->Fire(false);
      // Dropped before relocking, so a timer whose last reference this is gets destroyed outside
      // Lock.
      first.reset();
      data->Lock.Lock();
    }
    data->Lock.Unlock();
    // Fire may have led to the monitor's destruction on this very thread, which sets Stop without
    // joining.
    if (data->Stop.load()) break;
    data->Wake.Wait(wait);
  }
  return 0;
}

}  // namespace Common
