/*
 * Turns a function call into a job on a pooled thread and gives the caller an accessor for it.
 * CreateThread can wrap the job so that it runs under the submitter's token, then takes a worker
 * from PoolImpl; the accessor holds one of that worker's two references until it is destroyed. The
 * default pool is a function-local static built on this, with a flag that outlives it to catch
 * late requests.
 */
#include "core/threading/thread_pool.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include "core/error/error.h"
#include "core/error/safe_assert.h"
#include "core/threading/thread_pool_impl.h"
#include "core/threading/thread_token.h"

namespace Common {
namespace {

constexpr std::uint32_t kNoThreadHandle = 7;

std::atomic<bool> gDefaultPoolDestroyed{false};

// The accessor of one pooled job.
class ThreadAccessorImpl final : public ThreadAccessor {
 public:
  ~ThreadAccessorImpl() override {
    // Null when AcquireThread threw before a worker was attached.
    if (Impl) Impl->ReleaseHandle();
  }

  void Attach(PoolThread* impl) noexcept { Impl = impl; }

  bool Wait(std::uint32_t milliseconds) override { return Impl->IdleEvent().Wait(milliseconds); }
  std::uint32_t Join() override { return WaitForHandle(Impl->IdleEvent()); }
  void Terminate() override { SAFE_ASSERT(!"not supported for a pool thread"); }
  std::uint64_t GetId() override { return Impl->GetId(); }
  void SetPriority(int) override { SAFE_ASSERT(!"not supported for a pool thread"); }
  int GetPriority() override { return Impl->GetPriority(); }
  std::uint32_t GetResult() override { return Impl->GetResult(); }

 private:
  PoolThread* Impl = nullptr;
};

// A job that runs under the token of the thread that submitted it.
struct ImpersonatedJob {
  ImpersonatedJob(ThreadFunction function, void* argument) noexcept : Function(function), Argument(argument) {}

  ThreadFunction Function;
  void* Argument;
  ThreadToken Token;  // captured on the submitting thread
};

// Ends the job's impersonation also when the job throws.
struct RevertAtEnd {
  const ThreadToken& Token;
  ~RevertAtEnd() { Token.Revert(); }
};

std::uint32_t RunImpersonated(void* raw) {
  std::unique_ptr<ImpersonatedJob> job(static_cast<ImpersonatedJob*>(raw));
  // A pool thread may carry a token of its own. Clearing it first makes a job captured without a
  // token run as the process, since Impersonate then does nothing.
  ImpersonationRemover asProcess;
  if (!job->Token.Impersonate()) return THREAD_RESULT_NONE;
  // Locals are destroyed in reverse: first the job's token is reverted, then asProcess puts the
  // pool thread's own token back, and last the job is freed, whose token revert refers to until
  // then.
  RevertAtEnd revert{job->Token};
  return job->Function(job->Argument);
}

}  // namespace

ThreadPoolImpl::ThreadPoolImpl() : Pool(std::make_shared<PoolImpl>()) {}

ThreadPoolImpl::~ThreadPoolImpl() { Pool->Clear(); }

std::unique_ptr<ThreadAccessor> ThreadPoolImpl::CreateThread(ThreadFunction function, void* argument, int priority,
                                                             bool impersonate) {
  // The handle exists before the job is assigned, so a job never runs
  // without one.
  std::unique_ptr<ImpersonatedJob> impersonated;
  if (impersonate) {
    impersonated.reset(new (std::nothrow) ImpersonatedJob(function, argument));
    if (!impersonated) return nullptr;
    function = RunImpersonated;
    argument = impersonated.get();
  }
  std::unique_ptr<ThreadAccessorImpl> accessor(new (std::nothrow) ThreadAccessorImpl);
  if (!accessor) return nullptr;
  accessor->Attach(Pool->AcquireThread(function, argument, priority));
  // Given up only after AcquireThread has succeeded; if that throws, the unique_ptr still frees
  // the job.
  impersonated.release();  // the job frees it
  return accessor;
}

ThreadPoolStats ThreadPoolImpl::GetStats() const { return Pool->GetStats(); }

// The flag is set before the base destructor clears the pool, so requests made during that
// clean-up already abort.
DefaultThreadPool::~DefaultThreadPool() { gDefaultPoolDestroyed.store(true); }

DefaultThreadPool& GetDefaultThreadPool() {
  if (gDefaultPoolDestroyed.load()) {
    SAFE_ASSERT(!"Default thread pool is already deinitialized");
    std::abort();
  }
  static DefaultThreadPool pool;
  return pool;
}

namespace ThreadPool {

std::unique_ptr<ThreadAccessor> CreateThread(ThreadFunction function, void* argument, int priority) {
  auto accessor = GetDefaultThreadPool().CreateThread(function, argument, priority, false);
  if (!accessor) throw Error::FromCode(COMMON_ERROR_LOCATION, kNoThreadHandle);
  return accessor;
}

}  // namespace ThreadPool
}  // namespace Common
