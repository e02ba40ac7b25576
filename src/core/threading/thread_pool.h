#pragma once
#include <cstdint>
#include <memory>

#include "core/threading/thread_accessor.h"

namespace Common {

class PoolImpl;

// Counters of a pool, for diagnostics and tests.
struct ThreadPoolStats {
  std::uint32_t FreeThreads = 0;    // idle, waiting for a job (at most 16)
  std::uint32_t ActiveThreads = 0;  // handed out and not yet returned
  std::uint64_t StartedThreads = 0;
  std::uint64_t StoppedThreads = 0;
};

// A pool that keeps finished threads idle (at most 16, reused last freed
// first) and hands them out again, so short jobs do not start a thread each.
// A new pool thread keeps the impersonation token of the thread that caused
// its creation for all its jobs. Every job must have ended and its accessor
// been destroyed before the pool is.
class ThreadPoolImpl {
 public:
  ThreadPoolImpl();
  virtual ~ThreadPoolImpl();
  ThreadPoolImpl(const ThreadPoolImpl&) = delete;
  ThreadPoolImpl& operator=(const ThreadPoolImpl&) = delete;

  // Runs function(argument) on a pool thread at the given priority level
  // (set only while the job runs). With impersonate, the job runs under the
  // calling thread's token instead of the pool thread's. Null when no handle
  // can be made; a failed thread start throws its Common::Error.
  //
  // The accessor's Wait and Join wait for the end of the job; Terminate and
  // SetPriority are not available (reported by safe assertion); GetPriority
  // answers the level asked for.
  std::unique_ptr<ThreadAccessor> CreateThread(ThreadFunction function, void* argument, int priority,
                                               bool impersonate);

  ThreadPoolStats GetStats() const;

 private:
  std::shared_ptr<PoolImpl> Pool;
};

// The process's pool, made on first use and destroyed at exit.
class DefaultThreadPool final : public ThreadPoolImpl {
 public:
  ~DefaultThreadPool() override;
};

// The default pool; asking for it after its destruction at exit aborts.
DefaultThreadPool& GetDefaultThreadPool();

namespace ThreadPool {

// Runs the job on a thread of the default pool; throws Common::Error code 7
// when no handle can be made.
std::unique_ptr<ThreadAccessor> CreateThread(ThreadFunction function, void* argument, int priority);

}  // namespace ThreadPool
}  // namespace Common
