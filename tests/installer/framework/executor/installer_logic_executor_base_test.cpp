/*
 * Drives the executor's steps with scripted operations and checks the order in which operations
 * and callbacks ran. A test fills next, calls a step method, which passes the list to StartStep,
 * and pumps window messages until the callback's entry appears. Where a step must be caught while
 * running, its operation sets an event on entry and then blocks, and the test waits for that event
 * before it acts. Operations and callbacks write to one journal, so an entry from a step that
 * should be silent shows up as well.
 */
#include "installer/framework/executor/installer_logic_executor_base.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "core/threading/call_cancellation.h"
#include "installer/framework/launch/inspection_issues_consumer.h"
#include "platform/window/window_system_connect.h"
#include "support/fake_installer_logic.h"
#include "support/log_capture.h"
#include "support/machine_fixture.h"
#include "support/message_pump.h"
#include "support/poll_until.h"
#include "support/recording_operations.h"

namespace {

using namespace OperationsTest;
using EnterpriseInstaller::OperationList;
using OrvaInstaller::OperationCallback;
using Strings = std::vector<std::string>;

// Steps of scripted operations: each step's list is handed in by the test.
class ScriptedExecutor : public OrvaInstaller::InstallerLogicExecutorBase {
 public:
  using InstallerLogicExecutorBase::InstallerLogicExecutorBase;
  OperationList next;

  // Moves the list out, so a test must fill next again before each step. The scripted step methods
  // all end here, so it makes no difference which of them a test calls.
  void RunScripted(OperationCallback* callback) { StartStep(callback, std::move(next)); }

  void InitializeInstallation(OperationCallback* callback, Progress*, Retry) override { RunScripted(callback); }
  void CheckInternetConnection(OperationCallback* callback, Retry) override { RunScripted(callback); }
  void CheckWmiService(OperationCallback* callback, Retry) override { RunScripted(callback); }
  void PrepareInstallation(OperationCallback* callback, Consumer) override { RunScripted(callback); }
  void PrepareMstGeneration(OperationCallback* callback) override { RunScripted(callback); }
  void PrepareInstallationFiles(Progress*, OperationCallback* callback) override { RunScripted(callback); }
  void InstallPrerequisites(Progress*, OperationCallback* callback) override { RunScripted(callback); }
  void Install(Progress*, OperationCallback* callback, std::shared_ptr<EnterpriseInstaller::Msi::MessagesCallback>,
               std::shared_ptr<EnterpriseInstaller::Msi::CancelHandler>) override {
    RunScripted(callback);
  }
  void GenerateMst(Progress*, OperationCallback* callback) override { RunScripted(callback); }
  void RebootToContinue(OperationCallback* callback) override { RunScripted(callback); }

 protected:
  void AddMstOperations(OperationList&) override {}
  void AddProductOperations(OperationList&) override {}
};

class ExecutorBaseTest : public ::testing::Test {
 protected:
  void SetUp() override { Platform::ConnectWindowSystem(); }

  std::shared_ptr<ScriptedOperation> Make(const std::string& name, std::function<void()> body = {}) {
    return std::make_shared<ScriptedOperation>(name, journal_, std::move(body));
  }
  bool Has(const std::string& entry) {
    // A copy, so that both iterators belong to the same list even while a running step adds
    // entries.
    const Strings entries = journal_.Entries();
    return std::find(entries.begin(), entries.end(), entry) != entries.end();
  }

  // Declared first and so destroyed last: the executor goes before the journal and the logic that
  // its operations may still use.
  Journal journal_;
  std::shared_ptr<TestSupport::FakeInstallerLogic> logic_ = std::make_shared<TestSupport::FakeInstallerLogic>();
  ScriptedExecutor executor_{logic_};
};

TEST_F(ExecutorBaseTest, SuspendResumeAndCancelBeforeAnyStepDoNothing) {
  executor_.Suspend();
  executor_.Resume();
  executor_.Cancel();
  EXPECT_TRUE(journal_.Entries().empty());
}

// The running step is cancelled and waited for before the next one starts,
// and its callback never hears of it.
TEST_F(ExecutorBaseTest, AStepStartedWhileAnotherRunsCancelsAndSilencesTheFirst) {
  RecordingCallback first(journal_);
  RecordingCallback second(journal_);
  Common::Event entered(true, false);
  // Declared before it is assigned, as the body needs the operation's own cancel event. The body
  // refers to this local variable, so the step has to end before the test returns.
  std::shared_ptr<ScriptedOperation> waiting;
  waiting = std::make_shared<ScriptedOperation>("Waiting", journal_, [&] {
    entered.Set();
    waiting->CancelEvent().Wait(0xFFFFFFFF);
  });
  executor_.next = {waiting};
  executor_.PrepareInstallation(&first, nullptr);
  // Without this wait the first step could be replaced before it ran, and Execute:Waiting would be
  // missing from the journal.
  entered.Wait(0xFFFFFFFF);

  executor_.next = {Make("Next")};
  executor_.PrepareInstallationFiles(nullptr, &second);
  ASSERT_TRUE(TestSupport::PumpMessagesUntil([&] { return Has("OnCompleted"); }));
  // Gives a late word from the first callback the chance to arrive before the journal is compared.
  TestSupport::PumpQueuedMessages();

  EXPECT_EQ(journal_.Entries(), (Strings{"Execute:Waiting", "Cancel:Waiting", "Execute:Next", "OnCompleted"}));
}

// An idle launcher (its step already reported) is replaced without a word.
TEST_F(ExecutorBaseTest, TheLauncherOfAFinishedStepIsReplacedQuietly) {
  RecordingCallback first(journal_);
  RecordingCallback second(journal_);
  executor_.next = {Make("One")};
  executor_.InitializeInstallation(&first, nullptr, nullptr);
  ASSERT_TRUE(TestSupport::PumpMessagesUntil([&] { return Has("OnCompleted"); }));
  // The second step fails on purpose: its OnError differs from the first step's OnCompleted, and
  // the empty first.errors shows that the error went to the right callback.
  executor_.next = {Make("Two", [] { throw MakeError(0x627536); })};
  executor_.CheckWmiService(&second, nullptr);
  ASSERT_TRUE(TestSupport::PumpMessagesUntil([&] { return !second.errors.empty(); }));
  TestSupport::PumpQueuedMessages();
  // Deleting the finished batch still tells its last operation to stop.
  EXPECT_EQ(journal_.Entries(), (Strings{"Execute:One", "OnCompleted", "Cancel:One", "Execute:Two", "OnError"}));
  EXPECT_TRUE(first.errors.empty());
  EXPECT_EQ(second.errors[0].GetCode(), 0x627536u);
}

TEST_F(ExecutorBaseTest, CancelReachesTheRunningStepsOperation) {
  RecordingCallback callback(journal_);
  Common::Event entered(true, false);
  std::shared_ptr<ScriptedOperation> waiting;
  waiting = std::make_shared<ScriptedOperation>("Waiting", journal_, [&] {
    entered.Set();
    waiting->CancelEvent().Wait(0xFFFFFFFF);
  });
  executor_.next = {waiting, Make("After")};
  executor_.Install(nullptr, &callback, nullptr, nullptr);
  entered.Wait(0xFFFFFFFF);
  // A suspended step must still hear Cancel, or its wait would never end.
  executor_.Suspend();
  executor_.Cancel();
  ASSERT_TRUE(TestSupport::PumpMessagesUntil([&] { return Has("OnCancelled"); }));
  EXPECT_FALSE(Has("Execute:After"));
}

// A step whose call waits on its token (a check on a proxy that never
// answers) and then on the test: Stop returns while it still runs, its wait
// cut short at once; it ends as cancelled, nothing after it starts and its
// callback hears nothing. WaitForStoppedSteps then waits for it.
TEST_F(ExecutorBaseTest, StopCutsTheStepShortWithoutWaitingForItAndSilencesIt) {
  TestSupport::LogCapture log;
  RecordingCallback callback(journal_);
  Common::Event entered(true, false);
  Common::Event release(true, false);
  executor_.next = {Make("Waiting",
                         [&] {
                           entered.Set();
                           // Uncut, this pause would last 20 seconds, twice as long as the test
                           // polls for Stopped, so the entry proves that the token ended it.
                           if (Common::PauseUnlessCallCancelled(std::chrono::seconds(20))) journal_.Add("Stopped");
                           // Holds the operation open after the cut, which lets the test see Stop
                           // return before Ended is noted. The time limit keeps a failed test from
                           // hanging.
                           release.Wait(20000);
                           journal_.Add("Ended");
                         }),
                    Make("After")};
  executor_.PrepareInstallation(&callback, nullptr);
  entered.Wait(0xFFFFFFFF);

  executor_.Stop();
  EXPECT_FALSE(Has("Ended")) << "Stop waited for the step";
  EXPECT_TRUE(TestSupport::PollUntil([&] { return Has("Stopped"); }, std::chrono::seconds(10)))
      << "the step's call was not cut short";
  release.Set();
  // Comes after release is set, as the step would otherwise sit out its time limit, and before the
  // test returns, as the body refers to the local events.
  executor_.WaitForStoppedSteps();
  EXPECT_TRUE(Has("Ended"));
  EXPECT_NE(log.All().find("Operation 'Waiting' cancelled."), std::string::npos) << log.All();
  TestSupport::PumpQueuedMessages();
  EXPECT_FALSE(Has("Execute:After"));
  for (const char* end : {"OnCompleted", "OnCancelled", "OnError"}) EXPECT_FALSE(Has(end)) << end;
}

TEST_F(ExecutorBaseTest, TheLaunchConditionsOfTheMachineAreCheckedInTheBackground) {
  TestMachine machine;
  RecordingCallback callback(journal_);
  auto issues = std::make_shared<OrvaInstaller::InspectionIssuesConsumer>();
  executor_.CheckLaunchConditions(&callback, issues);
  // Waits for any entry, so that an OnError ends the wait too and shows in the comparison.
  ASSERT_TRUE(TestSupport::PumpMessagesUntil([&] { return !journal_.Entries().empty(); }));
  EXPECT_EQ(journal_.Entries(), Strings{"OnCompleted"});
  EXPECT_FALSE(issues->HasErrors());  // the default machine meets them
}

}  // namespace
