/*
 * Runs BatchOperationImpl against a helper, a progress window and operations that record what
 * happens to them. Each test fills helper.operations first and then constructs the batch, because
 * construction already starts the work on another thread. The operations and the helper write to
 * one Journal, so a single list shows the order of operation steps and batch outcome together.
 * Tests then wait on helper.ended, or destroy the batch, before they read that list. A gate event
 * holds the worker back where a cancel or suspension has to come before the first operation.
 */
#include "installer/framework/operations/batch_operation_impl.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "support/recording_operations.h"
#include "support/logging_test_support.h"

namespace {

using namespace OperationsTest;
using EnterpriseInstaller::BatchOperationImpl;
using Strings = std::vector<std::string>;
using Sent = RecordingWindow::Sent;

constexpr std::uint32_t kSetRange = EnterpriseInstaller::ProgressWindow::kSetRange;
constexpr std::uint32_t kSetPosition = EnterpriseInstaller::ProgressWindow::kSetPosition;

// Gives each test a new journal and a tracer on the "debugger" channel, where the batch writes its
// status lines.
class BatchOperationTest : public LoggingTest::ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    // The base class has to be set up first. If tuning the channel fails, the fatal assertion
    // keeps the test body from running.
    ASSERT_EQ(0, TuneCustom("debugger", tracer_));
  }

  // The operation is shared with the helper's list and also returned, so that a body can wait on
  // its own operation's cancel event. Without a body, Execute is only recorded and the operation
  // completes.
  std::shared_ptr<ScriptedOperation> Add(RecordingHelper& helper, const std::string& name,
                                         std::function<void()> body = {}) {
    auto operation = std::make_shared<ScriptedOperation>(name, journal_, std::move(body));
    helper.operations.push_back(operation);
    return operation;
  }

  // Starts the batch and waits for its outcome; the journal is taken before
  // the batch is destroyed (which cancels the last current operation).
  static Strings RunToEnd(RecordingHelper& helper, Journal& journal) {
    BatchOperationImpl batch(&helper);
    // The worker writes the journal from its own thread, so reading it before this wait could give
    // a list that is cut short.
    helper.ended.Wait(0xFFFFFFFF);
    return journal.Entries();
  }
  // Keeps the list as it was before the batch was destroyed. Tests that expect the destructor's
  // "Cancel:" entry read journal_ directly instead of Entries().
  void RunToEnd(RecordingHelper& helper) { entries_ = RunToEnd(helper, journal_); }
  Strings Entries() const { return entries_; }

  Strings Logged() { return tracer_.Texts(); }

  Journal journal_;
  Strings entries_;
  LoggingTest::RecordingTracer tracer_;
};

TEST_F(BatchOperationTest, RunsEveryOperationInOrderAndAdvancesTheProgressBar) {
  RecordingHelper helper(journal_, false);
  RecordingWindow window;
  helper.window = &window;
  Add(helper, "First");
  Add(helper, "Second");

  RunToEnd(helper);

  EXPECT_EQ(Entries(), (Strings{"Started:First", "Execute:First", "Completed:First", "Started:Second",
                                         "Execute:Second", "Completed:Second", "OnFinished"}));
  // The range carries the operation count in its high 16 bits and zero in its low ones, so two
  // operations give 2 << 16 = 131072. The position starts at 0 and goes up by one after each
  // operation, here 0, 1, 2.
  EXPECT_EQ(window.Messages(), (std::vector<Sent>{{kSetRange, 0, 2 << 16}, {kSetPosition, 0, 0},
                                                  {kSetPosition, 1, 0}, {kSetPosition, 2, 0}}));
  EXPECT_EQ(Logged(), (Strings{"Operation 'First' has started.", "Operation 'First' has been successfully completed.",
                               "Operation 'Second' has started.",
                               "Operation 'Second' has been successfully completed."}));
  for (const LoggingTest::TracedCall& call : tracer_.Calls()) EXPECT_EQ(call.level, 2);
}

TEST_F(BatchOperationTest, AnEmptyListSetsAnEmptyRangeAndFinishes) {
  RecordingHelper helper(journal_, false);
  RecordingWindow window;
  helper.window = &window;

  RunToEnd(helper);

  EXPECT_EQ(Entries(), Strings{"OnFinished"});
  // Even with nothing to run, the range and the starting position are sent, both zero.
  EXPECT_EQ(window.Messages(), (std::vector<Sent>{{kSetRange, 0, 0}, {kSetPosition, 0, 0}}));
}

TEST_F(BatchOperationTest, AFailureThatTheHelperRefusesEndsTheBatch) {
  RecordingHelper helper(journal_, false);
  RecordingWindow window;
  helper.window = &window;
  const Common::Error error = MakeError(0x627536, L"install failed");
  Add(helper, "First");
  Add(helper, "Second", [&] { throw error; });
  Add(helper, "Third");

  RunToEnd(helper);

  EXPECT_EQ(Entries(), (Strings{"Started:First", "Execute:First", "Completed:First", "Started:Second",
                                         "Execute:Second", "Failed:Second", "SetError:Second", "OnFailed"}));
  ASSERT_EQ(helper.errors.size(), 1u);
  // Comparing nodes rather than codes shows that the helper received the thrown error itself, not
  // a new one with the same code.
  EXPECT_EQ(helper.errors[0].GetNode(), error.GetNode());
  // Only "First" was counted. A refused failure does not move the bar, so the position stays at 1
  // of 3.
  EXPECT_EQ(window.Messages().back(), (Sent{kSetPosition, 1, 0}));
  EXPECT_EQ(Logged().back(),
            "Operation 'Second' failed with error:\n" + Common::Error::GetFullTextUtf8(error) + ".");
}

TEST_F(BatchOperationTest, AFailureThatTheHelperAcceptsIsCountedAndTheBatchGoesOn) {
  // The second argument is the helper's answer to a failure: true lets the batch go on, false ends
  // it.
  RecordingHelper helper(journal_, true);
  RecordingWindow window;
  helper.window = &window;
  Add(helper, "First", [] { throw MakeError(0x627536); });
  Add(helper, "Second", [] { throw MakeError(0x627537); });
  Add(helper, "Third");

  RunToEnd(helper);

  EXPECT_EQ(Entries(),
            (Strings{"Started:First", "Execute:First", "Failed:First", "SetError:First", "Started:Second",
                     "Execute:Second", "Failed:Second", "SetError:Second", "Started:Third", "Execute:Third",
                     "Completed:Third", "OnFinished"}));
  // Accepted failures count like completions: two failures and one success bring the bar to 3.
  EXPECT_EQ(window.Messages().back(), (Sent{kSetPosition, 3, 0}));
  ASSERT_EQ(helper.errors.size(), 2u);
  EXPECT_EQ(helper.errors[1].GetCode(), 0x627537u);
}

// Only the batch's own code, on the error itself, is a cancellation.
TEST_F(BatchOperationTest, OnlyTheBatchCodeOfTheFirstNodeCancels) {
  struct Case {
    Common::Error thrown;
    const char* outcome;
    const char* state;
  };
  // The first row alone has the batch's code in its first node. The next two codes are
  // cancellations for ConsoleOperationSequence but plain failures here, and the text "Canceled"
  // makes no difference. The last row has the batch's code only in its cause, which is not looked
  // at.
  const Case cases[] = {
      {MakeError(0x624E25, L"Canceled"), "OnCancelled", "Cancelled:Step"},
      {MakeError(0x627539, L"Canceled"), "OnFailed", "Failed:Step"},
      {MakeError(0x01760006), "OnFailed", "Failed:Step"},
      {WithCause(MakeError(0x627536), MakeError(0x624E25)), "OnFailed", "Failed:Step"},
  };
  for (const Case& c : cases) {
    // Journal and helper are new for each case, so an outcome left by an earlier case cannot
    // satisfy a later check.
    Journal journal;
    RecordingHelper helper(journal, false);
    helper.operations.push_back(std::make_shared<ScriptedOperation>("Step", journal, [&] { throw c.thrown; }));
    // Stands behind the throwing operation to show that the batch stops there, whether it was
    // cancelled or failed.
    helper.operations.push_back(std::make_shared<ScriptedOperation>("Next", journal));
    const Strings entries = RunToEnd(helper, journal);
    EXPECT_EQ(entries.back(), c.outcome) << std::hex << c.thrown.GetCode();
    EXPECT_NE(std::find(entries.begin(), entries.end(), c.state), entries.end()) << std::hex << c.thrown.GetCode();
    EXPECT_EQ(std::find(entries.begin(), entries.end(), "Started:Next"), entries.end());
  }
}

TEST_F(BatchOperationTest, ACancelBeforeTheFirstOperationCancelsItWithoutStartingIt) {
  RecordingHelper helper(journal_, false);
  // Keeps the worker from reaching the first operation until Set, so the Cancel below is sure to
  // come first.
  Common::Event gate(true, false);
  helper.gate = &gate;
  Add(helper, "First");
  Add(helper, "Second");
  {
    BatchOperationImpl batch(&helper);
    batch.Cancel();
    gate.Set();
    helper.ended.Wait(0xFFFFFFFF);
  }
  // Cancel returned before the gate opened, so the "Cancel:First" at the end comes from the
  // batch's destructor. It is in the list because the journal is read after the block. "Second"
  // leaves no entry at all.
  EXPECT_EQ(journal_.Entries(), (Strings{"Cancelled:First", "OnCancelled", "Cancel:First"}));
  EXPECT_EQ(Logged(), Strings{"Operation 'First' cancelled."});
}

TEST_F(BatchOperationTest, ACancelDuringAnOperationStopsTheNextOne) {
  RecordingHelper helper(journal_, false);
  Common::Event entered(true, false);
  // Declared before the body, which captures it by reference. Add has assigned it by the time the
  // batch starts, so the body finds a valid pointer.
  std::shared_ptr<ScriptedOperation> first;
  first = Add(helper, "First", [&] {
    entered.Set();
    first->CancelEvent().Wait(0xFFFFFFFF);
  });
  Add(helper, "Second");

  BatchOperationImpl batch(&helper);
  // Without this wait the cancel could arrive before "First" started, and the journal would be
  // that of the previous test.
  entered.Wait(0xFFFFFFFF);
  batch.Cancel();
  helper.ended.Wait(0xFFFFFFFF);

  // "First" returns normally after its cancel and so counts as completed; the cancellation falls
  // on "Second", which is never started. The batch is still alive here, so no entry from its
  // destructor appears.
  EXPECT_EQ(journal_.Entries(), (Strings{"Started:First", "Execute:First", "Cancel:First", "Completed:First",
                                         "Cancelled:Second", "OnCancelled"}));
}

// A cancel that reaches the last operation, which then returns normally, is
// not seen: the batch finishes. Destroying the batch cancels it and waits.
TEST_F(BatchOperationTest, DestroyingABatchCancelsTheRunningOperationAndWaits) {
  RecordingHelper helper(journal_, false);
  Common::Event entered(true, false);
  std::shared_ptr<ScriptedOperation> only;
  only = Add(helper, "Only", [&] {
    entered.Set();
    only->CancelEvent().Wait(0xFFFFFFFF);
  });
  {
    // The helper, the event and the operation are declared outside this block and outlive the
    // batch, whose worker uses them until the destructor has finished waiting.
    BatchOperationImpl batch(&helper);
    entered.Wait(0xFFFFFFFF);
  }
  EXPECT_EQ(journal_.Entries(), (Strings{"Started:Only", "Execute:Only", "Cancel:Only", "Completed:Only", "OnFinished"}));
}

TEST_F(BatchOperationTest, AForeignExceptionFailsTheOperationAsAnInternalError) {
  RecordingHelper helper(journal_, false);
  Add(helper, "Throws", [] { throw std::runtime_error("bad cast"); });

  RunToEnd(helper);

  EXPECT_EQ(Entries(), (Strings{"Started:Throws", "Execute:Throws", "Failed:Throws", "SetError:Throws",
                                         "OnFailed"}));
  ASSERT_EQ(helper.errors.size(), 1u);
  // An exception that is not a Common::Error reaches the helper as code 0x624E20 with a general
  // text. The text of what() is found only in the full error text.
  EXPECT_EQ(helper.errors[0].GetCode(), 0x624E20u);
  EXPECT_EQ(helper.errors[0].GetText(), L"An internal error.");
  EXPECT_NE(Common::Error::GetFullTextUtf8(helper.errors[0]).find("bad cast"), std::string::npos);
}

TEST_F(BatchOperationTest, TheProgressRangeTakesTheCountAsSixteenBits) {
  RecordingHelper helper(journal_, false);
  RecordingWindow window;
  helper.window = &window;
  // 65537 is 0x10001, one more than 16 bits can count past zero, so its low 16 bits are 1.
  for (int i = 0; i < 65537; ++i) helper.operations.push_back(std::make_shared<ScriptedOperation>("N", journal_));
  // Each operation logs two lines, which would make 131074 for this run; without the channel they
  // do not reach the tracer.
  LoggingTest::Manager().RemoveChannel("debugger");

  RunToEnd(helper);

  const std::vector<Sent> sent = window.Messages();
  // The count is cut to 1 for the range, while the position below is sent uncut and ends at 65537.
  EXPECT_EQ(sent.front(), (Sent{kSetRange, 0, 1 << 16}));
  EXPECT_EQ(sent.back(), (Sent{kSetPosition, 65537, 0}));
  EXPECT_EQ(Entries().back(), "OnFinished");
}

// Suspended before its first operation, the batch starts nothing until it
// is resumed as often as it was suspended: the marker written before the last
// Resume comes before the operation.
TEST_F(BatchOperationTest, ASuspendedBatchStartsNoOperationUntilResumedAsOftenAsSuspended) {
  RecordingHelper helper(journal_, false);
  Common::Event gate(true, false);
  helper.gate = &gate;
  Add(helper, "First");
  BatchOperationImpl batch(&helper);
  batch.Suspend();
  batch.Suspend();
  gate.Set();
  batch.Resume();
  // Two suspensions and one Resume leave one outstanding, so the worker must still be held when
  // this entry is written.
  journal_.Add("LastResume");
  batch.Resume();
  helper.ended.Wait(0xFFFFFFFF);
  EXPECT_EQ(journal_.Entries(),
            (Strings{"LastResume", "Started:First", "Execute:First", "Completed:First", "OnFinished"}));
  batch.Resume();  // without a suspension: nothing
}

// The batch's last outcome entry ("On..."). The operation's own Cancel may be
// recorded after it: Cancel wakes the worker before it tells the current
// operation.
std::string LastOutcome(const Strings& entries) {
  // Searches from the end. rfind with position 0 tests for a prefix, so "OnCancelled" matches and
  // "Cancel:First" does not.
  const auto outcome = std::find_if(entries.rbegin(), entries.rend(),
                                    [](const std::string& entry) { return entry.rfind("On", 0) == 0; });
  return outcome == entries.rend() ? std::string() : *outcome;
}

// Cancelling is not held up by a suspension: the batch ends cancelled.
TEST_F(BatchOperationTest, ACancelEndsASuspendedBatchCancelled) {
  RecordingHelper helper(journal_, false);
  Common::Event gate(true, false);
  helper.gate = &gate;
  Add(helper, "First");
  BatchOperationImpl batch(&helper);
  batch.Suspend();
  gate.Set();
  batch.Cancel();
  helper.ended.Wait(0xFFFFFFFF);
  // Whether "Cancel:First" is already recorded depends on timing, so the checks look for single
  // entries instead of comparing the whole list.
  const Strings entries = journal_.Entries();
  EXPECT_EQ(LastOutcome(entries), "OnCancelled");
  EXPECT_NE(std::find(entries.begin(), entries.end(), "Cancelled:First"), entries.end());
  EXPECT_EQ(std::find(entries.begin(), entries.end(), "Execute:First"), entries.end());
}

TEST_F(BatchOperationTest, DestroyingASuspendedBatchEndsIt) {
  RecordingHelper helper(journal_, false);
  Add(helper, "First");
  {
    // Declared before the batch in the same block, so it is destroyed after the batch and the
    // worker never waits on a dead event.
    Common::Event gate(true, false);
    helper.gate = &gate;
    BatchOperationImpl batch(&helper);
    batch.Suspend();
    gate.Set();
  }
  // No wait on helper.ended is needed, as the destructor returns only when the worker has reported
  // its outcome.
  EXPECT_EQ(LastOutcome(journal_.Entries()), "OnCancelled");
}

}  // namespace
