/*
 * Arms a one-shot timer with the shared monitor and runs its callback at most once. Fire runs the
 * callback directly or starts a pool job, which comes back through RunAsync and Fire(true). Start,
 * Stop and Fire check Started under Lock, so if Stop comes first, a later Fire returns without
 * running the callback. Both Stop and RunCallback set Done, on which WaitForCompletion waits.
 */
#include "core/threading/timeout_impl.h"

#include "core/error/error.h"
#include "core/error/safe_assert.h"
#include "core/threading/thread_entry.h"
#include "core/threading/thread_id.h"
#include "core/threading/thread_pool.h"
#include "core/threading/timeout_monitor.h"
#include "core/threading/timeout_tick.h"

namespace Common {

TimeoutImpl::TimeoutImpl(ThreadFunction callback, void* context, bool asynchronous)
    : Callback(callback), Context(context), Monitor(TimeoutMonitor::Get()), Asynchronous(asynchronous) {}

TimeoutImpl::~TimeoutImpl() {
  SAFE_ASSERT(!Started);
  AsyncRunner.reset();
  Monitor.reset();
}

void TimeoutImpl::Start(std::uint32_t milliseconds) {
  MutexLock lock(Lock);
  SAFE_ASSERT(!Started);
  Started = true;
  // Set before the monitor is given the timer. At tick 10,000, a 250 ms timer is due at 10,250.
  Deadline = GetTimeoutTickCount() + milliseconds;
  Monitor->Add(shared_from_this());
}

void TimeoutImpl::Stop() {
  MutexLock lock(Lock);
  if (!Started) return;
  Started = false;
  Monitor->Remove(shared_from_this());
  Done.Set();
}

void TimeoutImpl::WaitForCompletion() {
  const std::uint64_t self = GetCurrentThreadId();
  // Inside the callback this would wait for itself. The 0 stored while no callback runs matches no
  // thread id.
  if (RunningThread.load() == self) return;
  WaitForHandle(Done);
  ThreadAccessor* runner;
  {
    MutexLock lock(Lock);
    runner = AsyncRunner.get();
  }
  // Joined outside the lock: the runner takes it to fire.
  if (runner && runner->GetId() != self) runner->Join();
}

void TimeoutImpl::RunCallback() {
  RunningThread.store(GetCurrentThreadId());
  RunThreadFunction(Callback, Context);
  RunningThread.store(0);
  Started = false;
  Done.Set();
}

void TimeoutImpl::Fire(bool runner) {
  MutexLock lock(Lock);
  if (!Started) return;
  if (runner || !Asynchronous) {
    RunCallback();
    return;
  }
  // A heap copy of the shared_ptr keeps the timer alive until the job has run; if the pool throws,
  // self still frees it.
  auto self = std::make_unique<std::shared_ptr<TimeoutImpl>>(shared_from_this());
  try {
    AsyncRunner = ThreadPool::CreateThread(RunAsync, self.get(), THREAD_PRIORITY_LEVEL_NORMAL);
    self.release();  // the job owns it now
  } catch (const Error&) {
    // Late on this thread beats never: a callback that interrupts a stuck
    // operation must still run.
    RunCallback();
  }
}

std::uint32_t TimeoutImpl::RunAsync(void* raw) {
  std::unique_ptr<std::shared_ptr<TimeoutImpl>> timer(static_cast<std::shared_ptr<TimeoutImpl>*>(raw));
  (*timer)->Fire(true);
  return 0;
}

}  // namespace Common
