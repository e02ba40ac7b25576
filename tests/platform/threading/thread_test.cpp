/*
 * Checks starting threads, their ids, exit codes and priorities, the life of their handles, and
 * the thread token slot. Most tests hold a thread at a gate, look at it while it certainly runs,
 * then open the gate and wait on the handle. Gates and other arguments live on the test's stack,
 * so a test must wait for its thread before it returns.
 */
#include "platform/threading/thread.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <thread>

#include "platform/system/last_error.h"
#include "platform/security/thread_token.h"

namespace {

using namespace Platform;
using namespace Platform::Win32;

struct Gate {
  // Manual-reset, so once open it stays open, also for a thread that arrives late.
  HANDLE Release = CreateEvent(true, false);
  // Not atomic: the thread writes it before the gate, and the test reads it after the thread's
  // handle is signalled.
  std::uint32_t SeenId = 0;
  ~Gate() { CloseHandle(Release); }
};

std::uint32_t WaitAtGate(void* raw) {
  auto* gate = static_cast<Gate*>(raw);
  gate->SeenId = GetCurrentThreadId();
  WaitForSingleObject(gate->Release, INFINITE);
  return 42;
}

TEST(Thread, RunsAndReportsItsIdAndExitCode) {
  Gate gate;
  std::uint32_t id = 0;
  HANDLE thread = BeginThreadEx(0, WaitAtGate, &gate, &id);
  ASSERT_NE(thread, nullptr);
  EXPECT_NE(id, 0u);
  EXPECT_NE(id, GetCurrentThreadId());
  EXPECT_EQ(GetThreadId(thread), id);

  std::uint32_t code = 0;
  EXPECT_TRUE(GetExitCodeThread(thread, &code));
  // The thread can't have ended, since its gate is still closed; the real code, 42, appears after
  // the wait.
  EXPECT_EQ(code, STILL_ACTIVE);
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_TIMEOUT);

  SetEvent(gate.Release);
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(gate.SeenId, id);
  EXPECT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, 42u);
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0);  // stays signalled
  EXPECT_TRUE(CloseHandle(thread));
}

// A library's per-thread state, freed by the C library after the thread's
// function has returned; its destructor waits at a gate the test opens.
struct LibraryThreadState {
  HANDLE Entered = CreateEvent(true, false);
  HANDLE Release = CreateEvent(true, false);
  std::atomic<bool> Freed{false};
  pthread_key_t Key{};
  LibraryThreadState() {
    // The C library calls this while the thread ends, and only if the thread stored a non-null
    // value under the key.
    pthread_key_create(&Key, [](void* raw) {
      auto* state = static_cast<LibraryThreadState*>(raw);
      SetEvent(state->Entered);
      WaitForSingleObject(state->Release, INFINITE);
      state->Freed = true;
    });
  }
  ~LibraryThreadState() {
    pthread_key_delete(Key);
    CloseHandle(Entered);
    CloseHandle(Release);
  }
};

// The thread's function has already returned 5 when Entered is set, yet the handle must stay
// unsignalled while the destructor is blocked. Once Release lets it finish, the wait succeeds and
// Freed must already be true.
TEST(Thread, TheHandleIsSignalledOnlyAfterTheThreadsStateIsFreed) {
  LibraryThreadState state;
  HANDLE thread = BeginThreadEx(
      0,
      [](void* raw) -> std::uint32_t {
        auto* state = static_cast<LibraryThreadState*>(raw);
        pthread_setspecific(state->Key, state);
        return 5;
      },
      &state, nullptr);
  ASSERT_NE(thread, nullptr);
  ASSERT_EQ(WaitForSingleObject(state.Entered, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_TIMEOUT);
  SetEvent(state.Release);
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  EXPECT_TRUE(state.Freed);
  std::uint32_t code = 0;
  EXPECT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, 5u);
  CloseHandle(thread);
}

TEST(Thread, ClosingTheHandleLeavesTheThreadRunning) {
  Gate gate;
  HANDLE thread = BeginThreadEx(0, WaitAtGate, &gate, nullptr);
  ASSERT_NE(thread, nullptr);
  // Taken before the close, so the test can still wait for the end of the thread, which uses the
  // gate on this stack.
  HANDLE observer = DuplicateHandle(thread);
  EXPECT_TRUE(CloseHandle(thread));
  SetEvent(gate.Release);
  EXPECT_EQ(WaitForSingleObject(observer, INFINITE), WAIT_OBJECT_0);
  CloseHandle(observer);
}

TEST(Thread, StackSizesAreRoundedToWhatTheSystemTakes) {
  // 1 byte is far too small for a stack and 100000 is no multiple of 4096, yet both must start a
  // thread.
  for (std::uint32_t size : {1u, 4096u, 100000u, 1u << 20}) {
    SCOPED_TRACE(size);
    HANDLE thread = BeginThreadEx(size, [](void*) -> std::uint32_t { return 7; }, nullptr, nullptr);
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    CloseHandle(thread);
  }
}

TEST(Thread, StartFailuresSetErrno) {
  errno = 0;
  EXPECT_EQ(BeginThreadEx(0, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(errno, EINVAL);

  // Makes the next start fail as if the system had no room for a thread. It is set back to 0
  // before the checks, so that call must leave errno and the last error as they are.
  SetThreadStartFailureForTesting(EAGAIN);
  errno = 0;
  std::uint32_t id = 99;
  EXPECT_EQ(BeginThreadEx(0, [](void*) -> std::uint32_t { return 0; }, nullptr, &id), nullptr);
  SetThreadStartFailureForTesting(0);
  EXPECT_EQ(errno, EAGAIN);
  EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
  // A failed start leaves the caller's id variable untouched.
  EXPECT_EQ(id, 99u);
}

TEST(Thread, PrioritiesAreKeptAsData) {
  Gate gate;
  HANDLE thread = BeginThreadEx(0, WaitAtGate, &gate, nullptr);
  ASSERT_NE(thread, nullptr);
  EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_NORMAL);
  struct Case {
    int Priority;
    bool Accepted;
  };
  const Case cases[] = {{THREAD_PRIORITY_IDLE, true}, {THREAD_PRIORITY_LOWEST, true},
                        {THREAD_PRIORITY_TIME_CRITICAL, true}, {16, false}, {-16, false}};
  // Follows the last accepted value, so after the two refusals the thread must still report
  // THREAD_PRIORITY_TIME_CRITICAL.
  int expected = THREAD_PRIORITY_NORMAL;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Priority);
    SetLastError(0);
    EXPECT_EQ(SetThreadPriority(thread, c.Priority), c.Accepted);
    if (c.Accepted)
      expected = c.Priority;
    else
      EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(GetThreadPriority(thread), expected);
  }
  SetEvent(gate.Release);
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  // The thread has ended and its handle is closed, so the query reports its error value and not
  // the stored priority.
  EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_ERROR_RETURN);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(Thread, IsNeverKilledOrSuspendedFromOutside) {
  Gate gate;
  HANDLE thread = BeginThreadEx(0, WaitAtGate, &gate, nullptr);
  ASSERT_NE(thread, nullptr);
  SetLastError(0);
  EXPECT_FALSE(TerminateThread(thread, 1));
  EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
  EXPECT_EQ(SuspendThread(thread), 0xFFFFFFFFu);
  EXPECT_EQ(ResumeThread(thread), 0xFFFFFFFFu);
  EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
  SetEvent(gate.Release);
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  std::uint32_t code = 0;
  GetExitCodeThread(thread, &code);
  // The code is the function's own 42, not the 1 passed to TerminateThread.
  EXPECT_EQ(code, 42u);  // it ran to its end
  CloseHandle(thread);
}

TEST(Thread, CurrentThreadPseudoHandleDuplicatesToARealOne) {
  HANDLE self = nullptr;
  std::uint32_t id = 0;
  HANDLE ready = CreateEvent(true, false);
  HANDLE leave = CreateEvent(true, false);
  // A thread the layer did not start gets an object too.
  std::thread worker([&] {
    // The pseudo-handle means whichever thread uses it, so the duplicate has to be made on the
    // worker; made on the test's thread it would name that one.
    self = DuplicateHandle(GetCurrentThread());
    id = GetCurrentThreadId();
    SetEvent(ready);
    WaitForSingleObject(leave, INFINITE);
  });
  // self and id are plain variables; the worker writes them before it sets this event, so they can
  // be read after the wait.
  WaitForSingleObject(ready, INFINITE);
  ASSERT_NE(self, nullptr);
  EXPECT_EQ(GetThreadId(self), id);
  EXPECT_EQ(WaitForSingleObject(self, 0), WAIT_TIMEOUT);
  SetEvent(leave);
  worker.join();
  EXPECT_EQ(WaitForSingleObject(self, INFINITE), WAIT_OBJECT_0);
  EXPECT_TRUE(CloseHandle(GetCurrentThread()));  // closing the pseudo-handle does nothing
  EXPECT_EQ(GetThreadId(GetCurrentThread()), GetCurrentThreadId());
  for (auto handle : {self, ready, leave}) CloseHandle(handle);
}

TEST(ThreadToken, NewThreadsStartWithoutOne) {
  int marker = 0;
  // The deleter does nothing because marker lives on the stack and only its address is compared.
  SetThreadTokenSlot(ThreadToken(&marker, [](const void*) {}));
  EXPECT_EQ(GetThreadTokenSlot().get(), &marker);
  bool emptyThere = false;
  HANDLE thread = BeginThreadEx(
      0, [](void* seen) -> std::uint32_t {
        *static_cast<bool*>(seen) = !GetThreadTokenSlot();
        return 0;
      },
      &emptyThere, nullptr);
  // Has to come before emptyThere is read, since the thread writes to it.
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  EXPECT_TRUE(emptyThere);
  // Tests run on the same thread one after another, so the slot is emptied for those that follow.
  SetThreadTokenSlot(nullptr);
  EXPECT_FALSE(GetThreadTokenSlot());
}

}  // namespace
