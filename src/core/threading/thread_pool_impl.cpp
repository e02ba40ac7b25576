/*
 * Runs the worker loop of pooled threads and keeps the idle ones on a stack. AcquireThread pops or
 * creates a PoolThread, and Run hands it a job by filling its fields and setting Work, which wakes
 * Main. Whichever of the job and the caller's handle drops the last reference returns the thread
 * through ReleaseThread. Lock guards the list and counters and is not held while threads are
 * started or joined.
 */
#include "core/threading/thread_pool_impl.h"

#include <utility>
#include <vector>

#include "core/error/safe_assert.h"
#include "core/threading/thread_entry.h"

namespace Common {

PoolThread::PoolThread() { SelfThread = std::make_unique<Thread>(Main, this); }

PoolThread::~PoolThread() { SAFE_ASSERT(SelfThread.get() == 0); }

void PoolThread::Run(std::shared_ptr<PoolImpl> owner, ThreadFunction function, void* argument, int priority) {
  // Main can return the thread to the pool before it sets Idle. Without this wait, that late Set
  // could come after the Reset below and report the new job as finished.
  WaitForHandle(Idle);
  SAFE_ASSERT(RefCount == 0);
  Owner = std::move(owner);
  Function = function;
  Argument = argument;
  Priority.store(priority);
  Result.store(THREAD_RESULT_NONE);
  RefCount.store(2);
  Idle.Reset();
  Work.Set();
}

void PoolThread::ReleaseHandle() noexcept {
  if (RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1) ReturnToPool();
}

void PoolThread::ReturnToPool() noexcept {
  // Taken out first: once ReleaseThread has listed the thread, another caller may assign it a new
  // Owner. The local also keeps the pool alive through the call.
  auto owner = std::move(Owner);
  owner->ReleaseThread(this);
}

void PoolThread::Stop() noexcept {
  StopFlag.store(true);
  Work.Set();
  SelfThread->Join();
  SelfThread.reset();
}

std::uint64_t PoolThread::GetId() noexcept {
  if (!SAFE_ASSERT(SelfThread.get() != 0)) return 0;
  return SelfThread->GetId();
}

std::uint32_t PoolThread::Main(void* raw) {
  auto* self = static_cast<PoolThread*>(raw);
  while (!self->StopFlag.load()) {
    self->Work.Wait(Platform::Win32::INFINITE);
    if (self->StopFlag.load()) break;
    const int priority = self->Priority.load();
    // SelfThread is set by now, though the worker started during its construction: Work is first
    // set after the constructor has finished.
    if (priority != THREAD_PRIORITY_LEVEL_NORMAL) self->SelfThread->SetPriority(priority);
    self->Result.store(RunThreadFunction(self->Function, self->Argument));
    if (priority != THREAD_PRIORITY_LEVEL_NORMAL) self->SelfThread->SetPriority(THREAD_PRIORITY_LEVEL_NORMAL);
    if (self->RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1) self->ReturnToPool();
    self->Idle.Set();
  }
  self->Idle.Set();
  return 0;
}

namespace {

void StopAndDelete(PoolThread* thread) noexcept {
  thread->Stop();
  delete thread;
}

}  // namespace

PoolImpl::~PoolImpl() {
  SAFE_ASSERT(ActiveThreadCount == 0 || !"All active threads must be stopped");
  SAFE_ASSERT(FreeThreadCount == 0 || !"All free threads must be stopped");
}

PoolThread* PoolImpl::AcquireThread(ThreadFunction function, void* argument, int priority) {
  PoolThread* thread = nullptr;
  {
    MutexLock lock(Lock);
    ++ActiveThreadCount;
    if (FreeThreadCount > 0) thread = std::exchange(FreeList[--FreeThreadCount], nullptr);
  }
  if (!thread) {
    try {
      thread = new PoolThread;
    } catch (...) {
      MutexLock lock(Lock);
      --ActiveThreadCount;
      throw;
    }
    MutexLock lock(Lock);
    ++StartedThreads;
  }
  thread->Run(shared_from_this(), function, argument, priority);
  return thread;
}

void PoolImpl::ReleaseThread(PoolThread* thread) noexcept {
  PoolThread* stopped = nullptr;
  {
    MutexLock lock(Lock);
    --ActiveThreadCount;
    if (FreeThreadCount == kMaxFreeThreads) {
      // With 16 idle, the thread at index 15 makes room and the count stays 16. The incoming
      // thread is not the one stopped because it may be the caller, which cannot join itself.
      stopped = std::exchange(FreeList[kMaxFreeThreads - 1], thread);
      ++StoppedThreads;
    } else {
      FreeList[FreeThreadCount++] = thread;
    }
  }
  if (stopped) StopAndDelete(stopped);
}

void PoolImpl::Clear() noexcept {
  std::array<PoolThread*, kMaxFreeThreads> stopped{};
  {
    MutexLock lock(Lock);
    std::swap(stopped, FreeList);
    StoppedThreads += FreeThreadCount;
    FreeThreadCount = 0;
    SAFE_ASSERT(ActiveThreadCount == 0 || !"All active threads must be finished before calling Clear()");
  }
  for (auto* thread : stopped)
    if (thread) StopAndDelete(thread);
}

ThreadPoolStats PoolImpl::GetStats() const {
  MutexLock lock(Lock);
  return {FreeThreadCount, ActiveThreadCount, StartedThreads, StoppedThreads};
}

}  // namespace Common
