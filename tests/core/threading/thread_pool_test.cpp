/*
 * Checks a thread pool that lends a thread to each job and answers an accessor for it. A thread is
 * free again once its job has ended and its accessor is gone, in either order; the next job then
 * takes it instead of starting a new one. Jobs record the thread id, priority and token they ran
 * with, and the pool's counters show whether threads were started, reused or stopped. What a job
 * changes on its thread, such as priority or token, must be undone before the next one.
 */
#include "core/threading/thread_pool.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/error/error.h"
#include "core/threading/event.h"
#include "core/threading/thread_id.h"
#include "platform/threading/thread.h"
#include "core/thread_test_support.h"

namespace {

using Platform::Win32::INFINITE;
using ThreadTests::AssertionCapture;
using ThreadTests::MakeToken;
using ThreadTests::ScopedImpersonation;
using ThreadTests::TokenTag;

// What a job saw while it ran; it waits for its gate first.
struct Job {
  // Open from the start, so a job runs straight through unless the test closes the gate before
  // submitting it.
  Common::Event Gate{true, true};
  std::uint32_t ThreadId = 0;
  int Priority = 0;
  // Starts at -1 so that a job that did not run is told apart from one that ran without a token,
  // which gives 0.
  int Token = -1;
  std::uint32_t Result = 11;

  static std::uint32_t Run(void* raw) {
    auto* job = static_cast<Job*>(raw);
    job->Gate.Wait(INFINITE);
    job->ThreadId = Common::GetCurrentThreadId();
    // Read on the job's own thread while it runs, since the pool sets the priority back
    // afterwards.
    job->Priority = Platform::GetThreadPriority(Platform::GetCurrentThread());
    job->Token = TokenTag(Platform::GetThreadTokenSlot());
    return job->Result;
  }
};

TEST(ThreadPool, RunsAJobAndReportsItThroughItsAccessor) {
  Common::ThreadPoolImpl pool;
  Job job;
  // Closed before the job is submitted; otherwise it could end before the checks that it is still
  // running.
  job.Gate.Reset();
  auto accessor = pool.CreateThread(Job::Run, &job, Common::THREAD_PRIORITY_LEVEL_IDLE, false);
  ASSERT_TRUE(accessor);
  EXPECT_FALSE(accessor->Wait(0));
  EXPECT_EQ(accessor->GetResult(), Common::THREAD_RESULT_NONE);
  job.Gate.Set();
  EXPECT_EQ(accessor->Join(), Platform::Win32::WAIT_OBJECT_0);
  EXPECT_TRUE(accessor->Wait(0));
  EXPECT_EQ(accessor->GetResult(), 11u);
  EXPECT_EQ(accessor->GetId(), job.ThreadId);
  // The level asked for is answered, though the thread ran at it only during the job.
  EXPECT_EQ(job.Priority, Platform::Win32::THREAD_PRIORITY_IDLE);
  EXPECT_EQ(accessor->GetPriority(), Common::THREAD_PRIORITY_LEVEL_IDLE);
  // Gives the thread back to the pool, so that the next job can get the same one.
  accessor.reset();
  Job next;
  pool.CreateThread(Job::Run, &next, Common::THREAD_PRIORITY_LEVEL_NORMAL, false)->Join();
  EXPECT_EQ(next.ThreadId, job.ThreadId);
  EXPECT_EQ(next.Priority, Platform::Win32::THREAD_PRIORITY_NORMAL);  // set back after the job
}

TEST(ThreadPool, TerminateAndSetPriorityOnlyReport) {
  AssertionCapture capture;
  Common::ThreadPoolImpl pool;
  Job job;
  auto accessor = pool.CreateThread(Job::Run, &job, Common::THREAD_PRIORITY_LEVEL_NORMAL, false);
  accessor->Terminate();
  accessor->SetPriority(Common::THREAD_PRIORITY_LEVEL_IDLE);
  // One report for each of the two calls, neither of which has any effect on the job.
  EXPECT_EQ(capture.Count("not supported for a pool thread"), 2);
  accessor->Join();
  EXPECT_EQ(accessor->GetResult(), 11u);
  EXPECT_EQ(accessor->GetPriority(), Common::THREAD_PRIORITY_LEVEL_NORMAL);
}

TEST(ThreadPool, ReusesTheMostRecentlyFreedThread) {
  Common::ThreadPoolImpl pool;
  Job first, second, third;
  auto a = pool.CreateThread(Job::Run, &first, 2, false);
  // The first accessor is still held, so its thread is not free even if the job has ended, and a
  // second thread starts.
  auto b = pool.CreateThread(Job::Run, &second, 2, false);
  a->Join();
  b->Join();
  a.reset();
  // Released last, which makes the second job's thread the most recently freed one and the one
  // expected for the third job.
  b.reset();
  EXPECT_EQ(pool.GetStats().FreeThreads, 2u);
  pool.CreateThread(Job::Run, &third, 2, false)->Join();
  EXPECT_EQ(third.ThreadId, second.ThreadId);
  EXPECT_EQ(pool.GetStats().StartedThreads, 2u);
}

TEST(ThreadPool, AHandleReleasedBeforeTheJobEndsReturnsTheThreadAfterIt) {
  Common::ThreadPoolImpl pool;
  Job job;
  job.Gate.Reset();
  // Nothing joins this job, so job has to stay alive until the pool reports the thread free.
  pool.CreateThread(Job::Run, &job, 2, false).reset();
  EXPECT_EQ(pool.GetStats().ActiveThreads, 1u);
  job.Gate.Set();
  // The job's end hands the thread back on the pool thread itself.
  for (int i = 0; i < 2000 && pool.GetStats().FreeThreads == 0; ++i) Platform::Sleep(1);
  // Taken once, so both counters describe the same moment.
  const auto stats = pool.GetStats();
  EXPECT_EQ(stats.FreeThreads, 1u);
  EXPECT_EQ(stats.ActiveThreads, 0u);
}

TEST(ThreadPool, KeepsAtMostSixteenIdleThreads) {
  Common::ThreadPoolImpl pool;
  std::vector<std::unique_ptr<Job>> jobs;
  std::vector<std::unique_ptr<Common::ThreadAccessor>> accessors;
  // One more than the pool keeps. The closed gates hold all the threads at the same time, so none
  // can be reused for a later job.
  for (int i = 0; i < 17; ++i) {
    jobs.push_back(std::make_unique<Job>());
    jobs.back()->Gate.Reset();
    accessors.push_back(pool.CreateThread(Job::Run, jobs.back().get(), 2, false));
  }
  EXPECT_EQ(pool.GetStats().StartedThreads, 17u);  // all were busy at once
  for (auto& job : jobs) job->Gate.Set();
  for (auto& accessor : accessors) accessor->Join();
  // All 17 threads come back here: 16 stay idle and the one left over is stopped.
  accessors.clear();
  const auto stats = pool.GetStats();
  EXPECT_EQ(stats.FreeThreads, 16u);
  EXPECT_EQ(stats.StoppedThreads, 1u);
  EXPECT_EQ(stats.ActiveThreads, 0u);
}

TEST(ThreadPool, PoolThreadsKeepTheirCreatorsTokenUnlessAJobImpersonates) {
  Common::ThreadPoolImpl pool;
  {
    ScopedImpersonation creator(MakeToken(1));
    Job first;
    // The pool's first thread starts here, under token 1, and the cases below inherit that token
    // by reusing the thread.
    pool.CreateThread(Job::Run, &first, 2, false)->Join();
    EXPECT_EQ(first.Token, 1);
  }
  struct Case {
    const char* Name;
    int Submitter;
    bool Impersonate;
    int Seen;
  };
  // The order matters: the last case follows one that ran without a token, and so shows that the
  // thread's inherited token 1 was put back.
  const Case cases[] = {
      {"inherited token", 2, false, 1},
      {"submitter's token", 2, true, 2},
      {"submitter without token", 0, true, 0},
      {"inherited token again", 0, false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    ScopedImpersonation submitter(c.Submitter ? MakeToken(c.Submitter) : nullptr);
    Job job;
    pool.CreateThread(Job::Run, &job, 2, c.Impersonate)->Join();
    EXPECT_EQ(job.Token, c.Seen);
  }
  // One thread for all jobs; a second one would have inherited another token and made the cases
  // meaningless.
  EXPECT_EQ(pool.GetStats().StartedThreads, 1u);
}

TEST(ThreadPool, AJobThatThrowsLeavesNoResultAndTheThreadReusable) {
  Common::ThreadPoolImpl pool;
  auto failing = pool.CreateThread(
      [](void*) -> std::uint32_t { throw Common::Error::FromCode(COMMON_ERROR_LOCATION, 0x77); }, nullptr, 2, false);
  failing->Join();
  EXPECT_EQ(failing->GetResult(), Common::THREAD_RESULT_NONE);
  failing.reset();
  Job job;
  pool.CreateThread(Job::Run, &job, 2, false)->Join();
  // The second job ran on the thread of the failed one, so the exception did not end that thread.
  EXPECT_EQ(pool.GetStats().StartedThreads, 1u);
}

TEST(ThreadPool, StartFailureOfANewThreadPropagates) {
  Common::ThreadPoolImpl pool;
  Platform::SetThreadStartFailureForTesting(EAGAIN);
  Common::Error caught;
  try {
    // The null argument is harmless because the start fails and Run is not entered.
    pool.CreateThread(Job::Run, nullptr, 2, false);
  } catch (const Common::Error& error) {
    caught = error;
  }
  // Cleared before the checks, as the setting would make later thread starts fail too.
  Platform::SetThreadStartFailureForTesting(0);
  EXPECT_EQ(caught.GetCode(), 7u);
  // A thread that did not start must not stay counted as active.
  EXPECT_EQ(pool.GetStats().ActiveThreads, 0u);
}

TEST(ThreadPool, DefaultPoolRunsJobs) {
  Job job;
  auto accessor = Common::ThreadPool::CreateThread(Job::Run, &job, Common::THREAD_PRIORITY_LEVEL_NORMAL);
  accessor->Join();
  EXPECT_EQ(accessor->GetResult(), 11u);
  // Two calls must give the same pool object.
  EXPECT_EQ(&Common::GetDefaultThreadPool(), &Common::GetDefaultThreadPool());
}

}  // namespace
