#pragma once
#include <cstdint>
#include <memory>

#include "core/threading/thread_accessor.h"
#include "platform/threading/event.h"

namespace Common {

// A thread started at construction. It runs its function under the
// impersonation token its creator had at that moment, so work handed to it
// keeps the creator's security context; the creator leaves the constructor
// impersonating as it entered. Destroying the object neither stops nor joins
// the thread: a running thread goes on detached (ScopedThread joins).
class Thread : public ThreadAccessor {
 public:
  // Throws Common::Error code 7 (with the errno value as "Errno") when the
  // thread cannot be started.
  Thread(ThreadFunction function, void* argument);
  ~Thread() override;
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  // True for every wait result but a time-out (a failed wait is true too).
  bool Wait(std::uint32_t milliseconds) override;
  std::uint32_t Join() override;
  // Threads are never killed from outside: this asks the system, which
  // refuses; callers stop their threads cooperatively.
  void Terminate() override;
  std::uint64_t GetId() override;
  // Levels 0 (idle), 1 (below normal), 2 (normal), 3 (above normal); any
  // other level sets normal.
  void SetPriority(int level) override;
  int GetPriority() override;
  std::uint32_t GetResult() override;

  // The thread's handle, for waits together with other handles.
  Platform::HANDLE GetHandle() const noexcept;

  struct Record;

 private:
  static std::uint32_t ThreadProc(void* record);

  Record* Data;
};

// Owns a Thread; its destructor joins the thread (when asked to and when it
// is not running on that thread itself) and deletes it.
class ScopedThread {
 public:
  explicit ScopedThread(Thread* thread, bool joinOnDestroy = true) noexcept
      : Owned(thread), JoinOnDestroy(joinOnDestroy) {}
  ~ScopedThread();
  ScopedThread(const ScopedThread&) = delete;
  ScopedThread& operator=(const ScopedThread&) = delete;

  Thread* Get() const noexcept { return Owned.get(); }

 private:
  std::unique_ptr<Thread> Owned;
  bool JoinOnDestroy;
};

// Win32 priority of a level, and the level a Win32 priority reads back as.
int PriorityOfLevel(int level) noexcept;
int LevelOfPriority(int priority) noexcept;

}  // namespace Common
