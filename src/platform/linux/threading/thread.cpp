/*
 * Runs threads on POSIX threads behind waitable handles. BeginThreadEx fills a StartBlock, inserts
 * the handle and starts ThreadMain, which calls the routine and hands the block to the Joiner;
 * after joining, the Joiner calls Finish, which stores the exit code and wakes the waiters. The
 * block's ownership follows the same path, from starter to new thread to joiner queue. A thread
 * started elsewhere gets its object on first demand and finishes it from a thread-local
 * destructor.
 */
#include "platform/threading/thread.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "platform/system/last_error.h"
#include "platform/linux/threading/event_object.h"
#include "platform/linux/threading/thread_local_slots_exit.h"

namespace Platform {
namespace {

std::atomic<std::uint32_t> gNextThreadId{1};
// While nonzero, BeginThreadEx fails with this errno value before it allocates anything.
std::atomic<int> gStartFailure{0};
thread_local std::uint32_t tThreadId = 0;

class ThreadObject final : public Detail::KernelObject {
 public:
  explicit ThreadObject(std::uint32_t id) : Id(id) {}

  bool IsSignalled() const noexcept override { return Finished; }

  void Finish(std::uint32_t exitCode) noexcept {
    // The change and the wake-up share one hold of the wait lock, so a waiter cannot find the
    // thread unfinished and then miss the wake. The lock is not recursive: neither this nor
    // GetExitCode may be called with it held.
    std::lock_guard lock(Detail::WaitLock());
    Finished = true;
    ExitCode = exitCode;
    WakeWaiters();
  }

  std::uint32_t GetExitCode() const noexcept {
    std::lock_guard lock(Detail::WaitLock());
    return ExitCode;
  }

  const std::uint32_t Id;
  // Atomic because it is read and written without the wait lock. The value is only recorded here
  // and read back.
  std::atomic<int> Priority{Win32::THREAD_PRIORITY_NORMAL};

 private:
  bool Finished = false;
  // Stays STILL_ACTIVE until Finish, so also during the time between the routine's return and the
  // join.
  std::uint32_t ExitCode = Win32::STILL_ACTIVE;
};

// The calling thread's object. Threads the layer did not start get one on
// first demand, finished when the C++ runtime ends the thread.
struct CurrentThread {
  std::shared_ptr<ThreadObject> Object;
  // Set only for objects made in CurrentThreadObject. Threads started by the layer are finished by
  // the Joiner with their real exit code, not with the 0 used below.
  bool Foreign = false;

  ~CurrentThread() {
    if (Foreign && Object) Object->Finish(0);
  }
};
thread_local CurrentThread tCurrent;

struct StartBlock {
  ThreadStartRoutine Routine;
  void* Argument;
  std::shared_ptr<ThreadObject> Object;
  // Set when the function has returned, for the joiner.
  pthread_t Thread{};
  std::uint32_t ExitCode = 0;
  std::unique_ptr<StartBlock> Next;
};

// A thread's handle is signalled once the thread has wholly ended, after the
// per-thread destructors the C library runs when its function has returned
// (where libraries free their thread state): a waiter may end the process at
// once and leave no thread half torn down. One thread, started on first need
// and never ended, joins each ended thread and then signals its handle.
class Joiner {
 public:
  // Throws std::system_error or std::bad_alloc when it cannot be started.
  static Joiner& Instance() {
    static Joiner* joiner = new Joiner;  // lives as long as its thread
    return *joiner;
  }

  // The block is the queue's node, so handing it on cannot fail.
  void Hand(std::unique_ptr<StartBlock> ended) noexcept {
    {
      std::lock_guard lock(mutex_);
      // Pushes at the front, so the block handed over last is taken first.
      ended->Next = std::move(first_);
      first_ = std::move(ended);
    }
    wake_.notify_one();
  }

 private:
  Joiner() { std::thread([this] { Run(); }).detach(); }

  [[noreturn]] void Run() noexcept {
    for (;;) {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return first_ != nullptr; });
      auto ended = std::move(first_);
      // The move has emptied first_, so the rest of the list must be put back before the lock is
      // released.
      first_ = std::move(ended->Next);
      // The join may have to wait for the thread's last destructors; without the lock, other
      // ending threads can still hand over their blocks meanwhile.
      lock.unlock();
      pthread_join(ended->Thread, nullptr);
      ended->Object->Finish(ended->ExitCode);
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::unique_ptr<StartBlock> first_;
};

// The counter wraps after 2^32 ids. Zero is skipped because tThreadId uses it for "no id yet" and
// GetThreadId returns it on failure.
std::uint32_t NewThreadId() noexcept {
  std::uint32_t id;
  do {
    id = gNextThreadId.fetch_add(1, std::memory_order_relaxed);
  } while (id == 0);
  return id;
}

void* ThreadMain(void* raw) noexcept {
  std::unique_ptr<StartBlock> block(static_cast<StartBlock*>(raw));
  // Id and object are set before the routine runs, so that code asking for the current thread gets
  // the ones behind the creator's handle instead of new ones.
  tThreadId = block->Object->Id;
  tCurrent.Object = block->Object;
  block->ExitCode = block->Routine(block->Argument);
  Detail::RunTlsCleanups();
  tCurrent.Object.reset();
  // Taken from the thread itself: the starter may not have received the id from pthread_create
  // yet, and it must not write to a block that this thread now owns.
  block->Thread = pthread_self();
  // StartPosixThread has already created the joiner, so Instance cannot throw here.
  Joiner::Instance().Hand(std::move(block));
  return nullptr;
}

bool IsValidPriority(int priority) noexcept {
  return priority >= Win32::THREAD_PRIORITY_IDLE && priority <= Win32::THREAD_PRIORITY_TIME_CRITICAL;
}

bool FailNotSupported() noexcept {
  SetLastError(Win32::ERROR_NOT_SUPPORTED);
  return false;
}

// Raises the request to the smallest stack pthreads accepts, then rounds up to whole pages. With
// 4096-byte pages and a lower minimum, 20000 becomes 24095 / 4096 = 5 pages, or 20480 bytes.
std::size_t StackSizeFor(std::uint32_t requested) noexcept {
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  const auto minimum = static_cast<std::size_t>(PTHREAD_STACK_MIN);
  const std::size_t size = requested < minimum ? minimum : requested;
  return (size + page - 1) / page * page;
}

// Starts the POSIX thread, which the joiner joins; returns 0 or the errno
// value.
int StartPosixThread(std::uint32_t stackSize, StartBlock* block) noexcept {
  // Creates the joiner before the thread, while a failure can still be returned to the caller; an
  // ended thread would have no way to report it.
  try {
    Joiner::Instance();
  } catch (const std::system_error& error) {
    return error.code().value();
  } catch (const std::bad_alloc&) {
    return ENOMEM;
  }
  pthread_attr_t attributes;
  int result = pthread_attr_init(&attributes);
  if (result != 0) return result;
  // A size of 0 keeps the default stack size of the attributes.
  if (stackSize != 0) result = pthread_attr_setstacksize(&attributes, StackSizeFor(stackSize));
  pthread_t thread;
  if (result == 0) result = pthread_create(&thread, &attributes, ThreadMain, block);
  pthread_attr_destroy(&attributes);
  return result;
}

HANDLE FailStart(int errnoValue, std::uint32_t lastError) noexcept {
  errno = errnoValue;
  SetLastError(lastError);
  return nullptr;
}

}  // namespace

namespace Detail {

KernelObjectPtr CurrentThreadObject() noexcept {
  if (!tCurrent.Object) {
    try {
      // GetCurrentThreadId assigns an id if the thread has none, so the object and later calls
      // agree on it.
      tCurrent.Object = std::make_shared<ThreadObject>(GetCurrentThreadId());
      tCurrent.Foreign = true;
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
  }
  return tCurrent.Object;
}

}  // namespace Detail

HANDLE BeginThreadEx(std::uint32_t stackSize, ThreadStartRoutine routine, void* argument,
                     std::uint32_t* threadId) noexcept {
  if (!routine) return FailStart(EINVAL, Win32::ERROR_INVALID_PARAMETER);
  if (const int failure = gStartFailure.load()) return FailStart(failure, Win32::ERROR_NOT_ENOUGH_MEMORY);
  std::unique_ptr<StartBlock> block;
  try {
    block.reset(new StartBlock{routine, argument, std::make_shared<ThreadObject>(NewThreadId()), {}, 0, nullptr});
  } catch (const std::bad_alloc&) {
    return FailStart(ENOMEM, Win32::ERROR_NOT_ENOUGH_MEMORY);
  }
  // Copied before the start, because the new thread may finish and the block be freed before this
  // function returns.
  const auto id = block->Object->Id;
  // Inserted before the start, so that a full table fails the call while no thread is running yet.
  HANDLE handle = Detail::InsertHandle(block->Object);
  if (!handle) return FailStart(ENOMEM, Win32::ERROR_NOT_ENOUGH_MEMORY);
  if (const int result = StartPosixThread(stackSize, block.get()); result != 0) {
    // Closed before FailStart, so that the error values set there are the last ones written.
    CloseHandle(handle);
    return FailStart(result, result == EINVAL ? Win32::ERROR_INVALID_PARAMETER : Win32::ERROR_NOT_ENOUGH_MEMORY);
  }
  block.release();  // owned by the new thread now
  if (threadId) *threadId = id;
  return handle;
}

std::uint32_t GetCurrentThreadId() noexcept {
  if (tThreadId == 0) tThreadId = NewThreadId();
  return tThreadId;
}

// The constant is resolved by whichever thread looks it up, so handing it to another thread makes
// it mean that thread.
HANDLE GetCurrentThread() noexcept { return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-2)); }

std::uint32_t GetThreadId(HANDLE thread) noexcept {
  auto object = Detail::LookupHandleAs<ThreadObject>(thread);
  return object ? object->Id : 0;
}

bool GetExitCodeThread(HANDLE thread, std::uint32_t* exitCode) noexcept {
  auto object = Detail::LookupHandleAs<ThreadObject>(thread);
  if (!object) return false;
  if (!exitCode) {
    SetLastError(Win32::ERROR_INVALID_PARAMETER);
    return false;
  }
  *exitCode = object->GetExitCode();
  return true;
}

bool SetThreadPriority(HANDLE thread, int priority) noexcept {
  auto object = Detail::LookupHandleAs<ThreadObject>(thread);
  if (!object) return false;
  if (!IsValidPriority(priority)) {
    SetLastError(Win32::ERROR_INVALID_PARAMETER);
    return false;
  }
  object->Priority.store(priority);
  return true;
}

int GetThreadPriority(HANDLE thread) noexcept {
  auto object = Detail::LookupHandleAs<ThreadObject>(thread);
  return object ? object->Priority.load() : Win32::THREAD_PRIORITY_ERROR_RETURN;
}

bool TerminateThread(HANDLE, std::uint32_t) noexcept { return FailNotSupported(); }

std::uint32_t SuspendThread(HANDLE) noexcept {
  FailNotSupported();
  return 0xFFFFFFFF;
}

std::uint32_t ResumeThread(HANDLE) noexcept {
  FailNotSupported();
  return 0xFFFFFFFF;
}

void Sleep(std::uint32_t milliseconds) noexcept {
  if (milliseconds == 0)
    std::this_thread::yield();
  else
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void SetThreadStartFailureForTesting(int errnoValue) noexcept { gStartFailure.store(errnoValue); }

}  // namespace Platform
