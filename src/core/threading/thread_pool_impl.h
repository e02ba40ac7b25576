#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include "core/threading/event.h"
#include "core/threading/mutex.h"
#include "core/threading/thread.h"
#include "core/threading/thread_pool.h"

// Internal parts of the thread pool.
namespace Common {

// One pooled OS thread. It cycles: idle -> assigned (two references: the
// caller's handle and the job) -> both released, in either order -> back to
// the pool, or stopped.
class PoolThread {
 public:
  // Starts the worker thread; throws Common::Error when it cannot start.
  PoolThread();
  ~PoolThread();
  PoolThread(const PoolThread&) = delete;
  PoolThread& operator=(const PoolThread&) = delete;

  // Assigns a job; waits first until a reused thread has finished its
  // previous loop pass.
  void Run(std::shared_ptr<PoolImpl> owner, ThreadFunction function, void* argument, int priority);
  // The caller's handle is gone.
  void ReleaseHandle() noexcept;
  // Ends the worker loop and joins the thread.
  void Stop() noexcept;

  // Set while no job runs.
  Event& IdleEvent() noexcept { return Idle; }
  std::uint64_t GetId() noexcept;
  int GetPriority() const noexcept { return Priority.load(); }
  std::uint32_t GetResult() const noexcept { return Result.load(); }

 private:
  static std::uint32_t Main(void* self);
  void ReturnToPool() noexcept;

  std::shared_ptr<PoolImpl> Owner;  // while a job is assigned
  ThreadFunction Function = nullptr;
  void* Argument = nullptr;
  Event Idle{true, true};
  Event Work{false, false};
  std::atomic<std::int32_t> RefCount{0};
  std::atomic<int> Priority{THREAD_PRIORITY_LEVEL_NORMAL};
  std::atomic<std::uint32_t> Result{THREAD_RESULT_NONE};
  std::atomic<bool> StopFlag{false};
  std::unique_ptr<Thread> SelfThread;  // last: starts once the rest exists
};

class PoolImpl : public std::enable_shared_from_this<PoolImpl> {
 public:
  static constexpr std::uint32_t kMaxFreeThreads = 16;

  ~PoolImpl();

  // An idle thread (the most recently freed) or a new one, running the job.
  PoolThread* AcquireThread(ThreadFunction function, void* argument, int priority);
  // Takes a thread whose job and handle are both done; when 16 are idle
  // already, the most recently freed one is stopped instead.
  void ReleaseThread(PoolThread* thread) noexcept;
  // Stops every idle thread; all jobs must be done.
  void Clear() noexcept;

  ThreadPoolStats GetStats() const;

 private:
  mutable Mutex Lock;
  std::array<PoolThread*, kMaxFreeThreads> FreeList{};
  std::uint32_t FreeThreadCount = 0;
  std::uint32_t ActiveThreadCount = 0;
  std::uint64_t StartedThreads = 0;
  std::uint64_t StoppedThreads = 0;
};

}  // namespace Common
