/*
 * Checks the thread wrapper and its scoped owner: the token, id, priority and result of a thread,
 * what happens when it cannot start or its function throws, and what destroying the object does.
 * Most tests use a job that signals when it was entered, waits at a gate and signals when it is
 * done, so the test can hold the thread in a known state. A duplicated handle lets a test wait for
 * the thread after the object is gone, which also keeps the job on the stack alive long enough.
 */
#include "core/threading/thread.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "core/error/error.h"
#include "core/threading/event.h"
#include "core/threading/thread_id.h"
#include "core/error/trace.h"
#include "platform/threading/thread.h"
#include "core/thread_test_support.h"

namespace {

using Platform::Win32::INFINITE;
using ThreadTests::MakeToken;
using ThreadTests::ScopedImpersonation;
using ThreadTests::TokenTag;

// A function that waits for a gate and records what it saw.
struct Job {
  Common::Event Entered{true, false};
  Common::Event Gate{true, false};
  Common::Event Finished{true, false};
  // Starts at -1, because 0 is what a thread without a token records.
  int SeenToken = -1;
  std::uint32_t Result = 5;

  static std::uint32_t Run(void* raw) {
    auto* job = static_cast<Job*>(raw);
    job->SeenToken = TokenTag(Platform::GetThreadTokenSlot());
    // Set after the token is recorded and before the gate, so a test that waits for it knows that
    // the function is running and held.
    job->Entered.Set();
    job->Gate.Wait(INFINITE);
    // Tells that the gate was passed, not that the thread has ended; for that a test waits for the
    // thread itself.
    job->Finished.Set();
    return job->Result;
  }
};

TEST(Thread, RunsUnderItsCreatorsToken) {
  struct Case {
    const char* Name;
    int CreatorToken;  // 0: not impersonating
  };
  for (const auto& c : {Case{"not impersonating", 0}, Case{"impersonating", 7}}) {
    SCOPED_TRACE(c.Name);
    Job job;
    // Opened beforehand, since this test needs the thread to run through and not to be held.
    job.Gate.Set();
    {
      ScopedImpersonation as(c.CreatorToken ? MakeToken(c.CreatorToken) : nullptr);
      Common::Thread thread(Job::Run, &job);
      // The creator leaves the constructor as it entered.
      EXPECT_EQ(TokenTag(Platform::GetThreadTokenSlot()), c.CreatorToken);
      thread.Join();
    }
    EXPECT_EQ(job.SeenToken, c.CreatorToken);
  }
}

TEST(Thread, ResultWaitAndIdWhileRunningAndAfter) {
  Job job;
  Common::Thread thread(Job::Run, &job);
  // From here on the thread is inside the function and held at its gate, so the checks below
  // cannot meet an ended thread.
  job.Entered.Wait(INFINITE);
  EXPECT_EQ(thread.GetResult(), Common::THREAD_RESULT_NONE);
  EXPECT_FALSE(thread.Wait(0));
  EXPECT_NE(thread.GetId(), 0u);
  EXPECT_NE(thread.GetId(), Common::GetCurrentThreadId());
  EXPECT_EQ(Platform::GetThreadId(thread.GetHandle()), thread.GetId());
  job.Gate.Set();
  EXPECT_EQ(thread.Join(), Platform::Win32::WAIT_OBJECT_0);
  EXPECT_TRUE(thread.Wait(0));
  EXPECT_EQ(thread.GetResult(), 5u);
}

TEST(Thread, DestroyingTheObjectNeitherStopsNorWaits) {
  Job job;
  Platform::HANDLE handle;
  {
    Common::Thread thread(Job::Run, &job);
    // The object closes its own handle when destroyed; the duplicate remains for the wait and the
    // exit code.
    handle = Platform::DuplicateHandle(thread.GetHandle());
    job.Entered.Wait(INFINITE);
  }
  // The gate is still closed, so this shows that the destructor returned without waiting for the
  // function.
  EXPECT_FALSE(job.Finished.Wait(0));
  job.Gate.Set();
  EXPECT_TRUE(job.Finished.Wait(INFINITE));
  // Also needed because job is on this stack and the thread uses it until its function returns.
  EXPECT_EQ(Platform::WaitForSingleObject(handle, INFINITE), Platform::Win32::WAIT_OBJECT_0);
  std::uint32_t code = 0;
  Platform::GetExitCodeThread(handle, &code);
  EXPECT_EQ(code, 5u);
  Platform::CloseHandle(handle);
}

TEST(Thread, PriorityLevelsMapBothWays) {
  Job job;
  Common::Thread thread(Job::Run, &job);
  struct SetCase {
    int Level;
    int Win32Priority;
  };
  // Levels outside 0 to 3, such as 7 and -1, give the normal priority 0.
  const SetCase sets[] = {{0, -15}, {1, -1}, {2, 0}, {3, 1}, {7, 0}, {-1, 0}};
  for (const auto& c : sets) {
    SCOPED_TRACE(c.Level);
    thread.SetPriority(c.Level);
    EXPECT_EQ(Platform::GetThreadPriority(thread.GetHandle()), c.Win32Priority);
  }
  struct GetCase {
    int Win32Priority;
    int Level;
  };
  // Several priorities share a level: -15 is 0, the other negative ones tried are 1, zero is 2 and
  // the positive ones are 3. A priority of -14 therefore reads as level 1.
  const GetCase gets[] = {{-15, 0}, {-14, 1}, {-2, 1}, {-1, 1}, {0, 2}, {1, 3}, {2, 3}, {15, 3}};
  for (const auto& c : gets) {
    SCOPED_TRACE(c.Win32Priority);
    Platform::SetThreadPriority(thread.GetHandle(), c.Win32Priority);
    EXPECT_EQ(thread.GetPriority(), c.Level);
  }
  // The thread was held at its gate until now, so it was alive for all the priority calls.
  job.Gate.Set();
  thread.Join();
}

TEST(Thread, TerminateLeavesTheThreadRunningToItsEnd) {
  Job job;
  Common::Thread thread(Job::Run, &job);
  thread.Terminate();
  // Read directly after the call, before another call can change the last error.
  EXPECT_EQ(Platform::GetLastError(), Platform::Win32::ERROR_NOT_SUPPORTED);
  job.Gate.Set();
  thread.Join();
  // The full result shows that the function ran to its own return.
  EXPECT_EQ(thread.GetResult(), 5u);
}

TEST(Thread, StartFailureThrowsTheErrnoKindAndKeepsTheCreatorsToken) {
  ScopedImpersonation as(MakeToken(3));
  Platform::SetThreadStartFailureForTesting(EAGAIN);
  Common::Error caught;
  try {
    Common::Thread thread([](void*) -> std::uint32_t { return 0; }, nullptr);
  } catch (const Common::Error& error) {
    caught = error;
  }
  // Reset before the checks, so that an early exit from them cannot leave later thread starts
  // failing.
  Platform::SetThreadStartFailureForTesting(0);
  EXPECT_EQ(caught.GetCode(), 7u);
  ASSERT_NE(caught.GetNode(), nullptr);
  // The errno value travels in the error as a number parameter named Errno.
  EXPECT_EQ(caught.GetNode()->type->GetNumberParam(caught.GetNode(), "Errno"), static_cast<std::uint64_t>(EAGAIN));
  EXPECT_EQ(TokenTag(Platform::GetThreadTokenSlot()), 3);
}

// Global because the callback below captures nothing.
std::uint32_t gTracedCode = 0;

TEST(Thread, AnErrorEscapingTheFunctionIsTracedAndLeavesNoResult) {
  gTracedCode = 0;
  const auto previous = Common::SetTraceErrorCallback([](int, const Common::Error& error) { gTracedCode = error.GetCode(); });
  Common::Thread thread(
      [](void*) -> std::uint32_t { throw Common::Error::FromCode(COMMON_ERROR_LOCATION, 0x1234); }, nullptr);
  // Joined before the callback is put back, so the error is traced while this test's callback is
  // installed.
  thread.Join();
  Common::SetTraceErrorCallback(previous);
  EXPECT_EQ(thread.GetResult(), Common::THREAD_RESULT_NONE);
  EXPECT_EQ(gTracedCode, 0x1234u);
}

TEST(ScopedThread, JoinsOnDestructionUnlessAskedNotTo) {
  for (bool join : {true, false}) {
    SCOPED_TRACE(join);
    Job job;
    auto* scoped = new Common::ScopedThread(new Common::Thread(Job::Run, &job), join);
    Platform::HANDLE handle = Platform::DuplicateHandle(scoped->Get()->GetHandle());
    job.Entered.Wait(INFINITE);
    if (join) {
      // This thread is about to block in the delete, so another one has to open the gate.
      Common::Thread releaser(
          [](void* raw) -> std::uint32_t {
            static_cast<Job*>(raw)->Gate.Set();
            return 0;
          },
          &job);
      delete scoped;
      // A zero wait is enough: the delete returned after the job's thread had been joined.
      EXPECT_TRUE(job.Finished.Wait(0));
      releaser.Join();
    } else {
      delete scoped;
      EXPECT_FALSE(job.Finished.Wait(0));
      job.Gate.Set();
    }
    // Without a join by the owner, this is what keeps job alive until the thread has ended.
    Platform::WaitForSingleObject(handle, INFINITE);
    Platform::CloseHandle(handle);
  }
}

struct SelfDestroying {
  Common::Event Ready{true, false};
  Common::ScopedThread* Owner = nullptr;
  Common::Event Done{true, false};
};

TEST(ScopedThread, DestroyedOnItsOwnThreadDoesNotJoinItself) {
  SelfDestroying state;
  state.Owner = new Common::ScopedThread(new Common::Thread(
      [](void* raw) -> std::uint32_t {
        auto* s = static_cast<SelfDestroying*>(raw);
        // Holds the thread back until Owner is assigned, as it can start before the new expression
        // has returned.
        s->Ready.Wait(INFINITE);
        // The destructor runs on the thread it owns, where a join would wait for itself forever.
        delete s->Owner;
        s->Done.Set();
        return 0;
      },
      &state));
  Platform::HANDLE handle = Platform::DuplicateHandle(state.Owner->Get()->GetHandle());
  state.Ready.Set();
  EXPECT_TRUE(state.Done.Wait(INFINITE));
  // Done is set shortly before the function returns, so the thread's real end is awaited before
  // state goes away.
  Platform::WaitForSingleObject(handle, INFINITE);
  Platform::CloseHandle(handle);
}

}  // namespace
