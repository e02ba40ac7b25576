/*
 * Starts an OS thread under its creator's impersonation token and lets callers wait for it, set
 * its priority and read its result. The constructor fills a heap Record, which ThreadProc receives
 * as its raw argument, so the thread never touches the Thread object and can outlive it. Each side
 * drops its reference to that Record when done: the Thread object in its destructor, the thread
 * after its function has returned.
 */
#include "core/threading/thread.h"

#include <atomic>
#include <cerrno>

#include "core/error/error.h"
#include "core/error/safe_assert.h"
#include "core/threading/thread_entry.h"
#include "core/threading/thread_id.h"
#include "platform/threading/thread.h"
#include "platform/security/thread_token.h"

namespace Common {

// Shared by the Thread object and the running thread; whichever drops the
// last reference frees it.
struct Thread::Record {
  Record(ThreadFunction function, void* argument) noexcept : Function(function), Argument(argument) {}

  ThreadFunction Function;
  void* Argument;
  Platform::HANDLE Handle = nullptr;
  // The creator's impersonation token; dropped by the thread once its
  // function has returned.
  Platform::ThreadToken Token;
  std::uint64_t Id = 0;
  // One reference is for the Thread object and one for the running thread, so neither needs to
  // know which ends first.
  std::atomic<std::int32_t> RefCount{2};
  std::atomic<std::uint32_t> Result{THREAD_RESULT_NONE};

  void Release() noexcept {
    // fetch_sub returns the count before the subtraction: the first caller sees 2 and leaves, the
    // second sees 1 and frees. acq_rel makes the first side's writes visible to the side that
    // deletes.
    if (RefCount.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    if (Handle) Platform::CloseHandle(Handle);
    delete this;
  }
};

namespace {
constexpr std::uint32_t kThreadStartFailed = 7;

using Platform::Win32::THREAD_PRIORITY_ABOVE_NORMAL;
using Platform::Win32::THREAD_PRIORITY_BELOW_NORMAL;
using Platform::Win32::THREAD_PRIORITY_IDLE;
using Platform::Win32::THREAD_PRIORITY_NORMAL;
}  // namespace

int PriorityOfLevel(int level) noexcept {
  switch (level) {
    case THREAD_PRIORITY_LEVEL_IDLE: return THREAD_PRIORITY_IDLE;
    case THREAD_PRIORITY_LEVEL_BELOW_NORMAL: return THREAD_PRIORITY_BELOW_NORMAL;
    case THREAD_PRIORITY_LEVEL_ABOVE_NORMAL: return THREAD_PRIORITY_ABOVE_NORMAL;
    default: return THREAD_PRIORITY_NORMAL;
  }
}

int LevelOfPriority(int priority) noexcept {
  // Values between the named ones are rounded to a level: with Win32's numbers, -2 lies above idle
  // (-15) and below normal (0), so it reads back as level 1, while 2 reads back as level 3.
  if (priority <= THREAD_PRIORITY_IDLE) return THREAD_PRIORITY_LEVEL_IDLE;
  if (priority < THREAD_PRIORITY_NORMAL) return THREAD_PRIORITY_LEVEL_BELOW_NORMAL;
  if (priority == THREAD_PRIORITY_NORMAL) return THREAD_PRIORITY_LEVEL_NORMAL;
  return THREAD_PRIORITY_LEVEL_ABOVE_NORMAL;
}

Thread::Thread(ThreadFunction Func, void* argument) : Data(new Record(Func, argument)) {
  SAFE_ASSERT(Func);
  // The new thread must start as the process, then take the creator's token
  // itself; the creator keeps its own copy to put back afterwards.
  const Platform::ThreadToken creatorToken = Platform::GetThreadTokenSlot();
  Data->Token = creatorToken;
  if (creatorToken) Platform::SetThreadTokenSlot(nullptr);

  std::uint32_t id = 0;
  Data->Handle = Platform::BeginThreadEx(0, ThreadProc, Data, &id);
  // Saved at once because putting the token back may change errno.
  const int startErrno = errno;
  if (creatorToken) Platform::SetThreadTokenSlot(creatorToken);
  if (!Data->Handle) {
    // No thread exists to drop the second reference, and the destructor does not run when a
    // constructor throws, so the record is deleted directly.
    delete Data;
    throw MakeErrnoError(COMMON_ERROR_LOCATION, kThreadStartFailed, static_cast<std::uint64_t>(startErrno));
  }
  Data->Id = id;
}

Thread::~Thread() { Data->Release(); }

std::uint32_t Thread::ThreadProc(void* raw) {
  auto* record = static_cast<Record*>(raw);
  const bool impersonating = static_cast<bool>(record->Token);
  if (impersonating) Platform::SetThreadTokenSlot(record->Token);
  record->Result.store(RunThreadFunction(record->Function, record->Argument));
  if (impersonating) Platform::SetThreadTokenSlot(nullptr);
  record->Token.reset();
  // Read before Release, which may free the record.
  const auto result = record->Result.load();
  record->Release();
  return result;
}

bool Thread::Wait(std::uint32_t milliseconds) {
  return Platform::WaitForSingleObject(Data->Handle, milliseconds) != Platform::Win32::WAIT_TIMEOUT;
}

std::uint32_t Thread::Join() { return Platform::WaitForSingleObject(Data->Handle, Platform::Win32::INFINITE); }

void Thread::Terminate() {
  // The platform never kills a thread (it answers ERROR_NOT_SUPPORTED), so
  // the record keeps both references and is freed normally.
  Platform::TerminateThread(Data->Handle, THREAD_RESULT_NONE);
}

std::uint64_t Thread::GetId() { return Data->Id; }

void Thread::SetPriority(int level) {
  if (!Platform::SetThreadPriority(Data->Handle, PriorityOfLevel(level)))
    ReportAssertionFailure("result != FALSE", __FILE__, __LINE__);
}

int Thread::GetPriority() { return LevelOfPriority(Platform::GetThreadPriority(Data->Handle)); }

std::uint32_t Thread::GetResult() { return Data->Result.load(); }

Platform::HANDLE Thread::GetHandle() const noexcept { return Data->Handle; }

ScopedThread::~ScopedThread() {
  // This body runs before Owned is destroyed, so the Thread is still valid while joining. A thread
  // that joined itself would wait forever.
  if (JoinOnDestroy && Owned && Owned->GetId() != GetCurrentThreadId()) Owned->Join();
}

}  // namespace Common
