/*
 * Runs ConsoleOperationSequence, which executes its operations in the order they were added and
 * reports each end to a callback. Run returns when all have completed; at the first error it
 * reports a cancellation or a failure and throws the error on to the caller, leaving the later
 * operations unexecuted. Operations and callback write to one journal, which therefore shows each
 * report right after the execution it belongs to. The status lines are checked separately through
 * a tracer on the "debugger" channel.
 */
#include "installer/framework/operations/console_operation_sequence.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "support/recording_operations.h"
#include "support/logging_test_support.h"

namespace {

using namespace OperationsTest;
using OrvaInstaller::ConsoleOperationSequence;
using Strings = std::vector<std::string>;

class ConsoleSequenceTest : public LoggingTest::ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    ASSERT_EQ(0, TuneCustom("debugger", tracer_));
  }

  void Add(const std::string& name, std::function<void()> body = {}) {
    sequence_.Add(std::make_shared<ScriptedOperation>(name, journal_, std::move(body)));
  }

  // The error Run ended with (empty when it returned).
  Common::Error Run() {
    try {
      // Only a Common::Error is caught here. Any other exception would leave this method and fail
      // the test, so the sequence has to convert foreign exceptions itself.
      sequence_.Run();
    } catch (const Common::Error& error) {
      return error;
    }
    return Common::Error();
  }

  Journal journal_;
  // The order of these members matters: the callback is built on the journal and the sequence on
  // the callback, so each must be declared after the one it uses.
  RecordingCallback callback_{journal_};
  ConsoleOperationSequence sequence_{&callback_};
  LoggingTest::RecordingTracer tracer_;
};

TEST_F(ConsoleSequenceTest, ACancellationStopsTheSequenceAfterReportingItOnce) {
  const Common::Error cancelled = MakeError(0x627539, L"Canceled");
  Add("First");
  Add("Second", [&] { throw cancelled; });
  Add("Third");

  const Common::Error thrown = Run();

  EXPECT_EQ(thrown.GetNode(), cancelled.GetNode());
  // A cancellation is reported through OnCancelled alone, without an OnError beside it, and
  // "Third" is not executed.
  EXPECT_EQ(journal_.Entries(), (Strings{"Execute:First", "OnCompleted", "Execute:Second", "OnCancelled"}));
  EXPECT_EQ(tracer_.Texts(), (Strings{"Operation 'First' has started.",
                                      "Operation 'First' has been successfully completed.",
                                      "Operation 'Second' has started.", "Operation 'Second' cancelled."}));
}

// Any node of the chain with a cancellation code makes a cancellation.
TEST_F(ConsoleSequenceTest, CancellationCodesAreFoundAnywhereInTheChain) {
  struct Case {
    Common::Error thrown;
    bool cancellation;
  };
  // Three codes count as a cancellation, in the first node or in a cause at any depth tried here.
  // The fifth row has its code two causes down, below 0x627536 and 0x1. In the last row neither
  // node has such a code, so it is a failure.
  const Case cases[] = {
      {MakeError(0x627539), true},
      {MakeError(0x624E25), true},
      {MakeError(0x01760006), true},
      {WithCause(MakeError(0x62756C), MakeError(0x01760006)), true},
      {WithCause(MakeError(0x627536), WithCause(MakeError(0x1), MakeError(0x624E25))), true},
      {MakeError(0x627536), false},
      {WithCause(MakeError(0x62756C), MakeError(0x627536)), false},
  };
  for (const Case& c : cases) {
    Journal journal;
    RecordingCallback callback(journal);
    LoggingTest::RecordingTracer tracer;
    // Declared after the tracer and so destroyed before it. Each case sets up the channel anew,
    // and its last status line cannot come from an earlier case.
    LoggingTest::ChannelGuard channel("debugger");
    ASSERT_EQ(0, TuneCustom("debugger", tracer));
    ConsoleOperationSequence sequence(&callback);
    sequence.Add(std::make_shared<ScriptedOperation>("Step", journal, [&] { throw c.thrown; }));
    try {
      sequence.Run();
      ADD_FAILURE() << "no error";
    } catch (const Common::Error& error) {
      // Whatever was reported, Run throws the original error on, not a copy with a new node.
      EXPECT_EQ(error.GetNode(), c.thrown.GetNode());
    }
    const std::string reported = c.cancellation ? "OnCancelled" : "OnError";
    EXPECT_EQ(journal.Entries(), (Strings{"Execute:Step", reported})) << std::hex << c.thrown.GetCode();
    EXPECT_EQ(tracer.Texts().back(), c.cancellation ? "Operation 'Step' cancelled." : "Operation 'Step' failed.");
    if (!c.cancellation) {
      ASSERT_EQ(callback.errors.size(), 1u);
      EXPECT_EQ(callback.errors[0].GetNode(), c.thrown.GetNode());
    }
  }
}

TEST_F(ConsoleSequenceTest, AnEmptySequenceReturnsWithoutCallingBack) {
  EXPECT_TRUE(Run().IsEmpty());
  EXPECT_TRUE(journal_.Entries().empty());
}

TEST_F(ConsoleSequenceTest, EveryCompletedOperationIsReported) {
  Add("First");
  Add("Second");
  EXPECT_TRUE(Run().IsEmpty());
  EXPECT_EQ(journal_.Entries(), (Strings{"Execute:First", "OnCompleted", "Execute:Second", "OnCompleted"}));
}

// An error of the callback's OnCompleted counts as the operation's failure.
TEST_F(ConsoleSequenceTest, AnErrorOfTheCompletionReportFailsTheOperation) {
  // The callback records "OnCompleted" before it throws, so the journal shows both the completion
  // report and the failure that follows from it.
  callback_.throwOnCompleted = MakeError(0x62756D, L"report");
  Add("First");
  Add("Second");

  const Common::Error thrown = Run();

  EXPECT_EQ(thrown.GetCode(), 0x62756Du);
  EXPECT_EQ(journal_.Entries(), (Strings{"Execute:First", "OnCompleted", "OnError"}));
  EXPECT_EQ(tracer_.Texts().back(), "Operation 'First' failed.");
}

TEST_F(ConsoleSequenceTest, AForeignExceptionIsReportedAsAnInternalError) {
  Add("Throws", [] { throw std::logic_error("broken"); });

  // The converted error is both thrown to the caller and handed to the callback, with the same
  // code.
  EXPECT_EQ(Run().GetCode(), 0x624E20u);
  ASSERT_EQ(callback_.errors.size(), 1u);
  EXPECT_EQ(callback_.errors[0].GetCode(), 0x624E20u);
}

}  // namespace
