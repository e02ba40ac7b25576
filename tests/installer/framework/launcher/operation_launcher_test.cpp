/*
 * Drives the operation launcher through whole batches. Operations run on a worker thread, and the
 * outcome travels back as a message to a relay window owned by the launcher's thread, so a test
 * sees no callback until it pumps messages. A shared journal records operations and callbacks in
 * one order, while events hold an operation at a known point so that Cancel, Suspend or
 * destruction meets a running batch. The tests also follow the serialised error that a failure
 * message carries, from posting to release.
 */
#include "installer/framework/launcher/operation_launcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <stdexcept>

#include "platform/system/window_link.h"
#include "platform/window/message_loop.h"
#include "platform/threading/thread.h"
#include "platform/window/window.h"
#include "platform/window/window_system_connect.h"
#include "support/message_pump.h"
#include "support/poll_until.h"
#include "support/recording_operations.h"

namespace {

using namespace OperationsTest;
using OrvaInstaller::OperationLauncher;
using Strings = std::vector<std::string>;

// Records on which thread each outcome arrives.
class ThreadRecordingCallback : public RecordingCallback {
 public:
  using RecordingCallback::RecordingCallback;
  std::vector<std::uint32_t> threads;
  int outcomes = 0;

  void OnError(const Common::Error& error) override {
    // Counted before the base call, because the base may throw, as it does for OnCompleted when
    // throwOnCompleted is set; the outcome is then still on record.
    Note();
    RecordingCallback::OnError(error);
  }
  void OnCancelled() override {
    Note();
    RecordingCallback::OnCancelled();
  }
  void OnCompleted() override {
    Note();
    RecordingCallback::OnCompleted();
  }

 private:
  void Note() {
    threads.push_back(Platform::GetCurrentThreadId());
    ++outcomes;
  }
};

class OperationLauncherTest : public ::testing::Test {
 protected:
  // The launcher needs a window system to make its relay window; without one its constructor
  // throws.
  void SetUp() override { Platform::ConnectWindowSystem(); }

  std::shared_ptr<ScriptedOperation> Make(const std::string& name, std::function<void()> body = {}) {
    return std::make_shared<ScriptedOperation>(name, journal_, std::move(body));
  }
  // Callbacks run inside this pumping, on the test's own thread, so the plain counter needs no
  // lock. The result is false if no outcome arrives in time.
  bool PumpUntilOutcome(const ThreadRecordingCallback& callback) {
    return TestSupport::PumpMessagesUntil([&] { return callback.outcomes > 0; });
  }
  bool Has(const std::string& entry) {
    const Strings entries = journal_.Entries();
    return std::find(entries.begin(), entries.end(), entry) != entries.end();
  }

  // Declared before callback_, which is built from it; swapping the two would hand the callback a
  // journal not yet constructed.
  Journal journal_;
  ThreadRecordingCallback callback_{journal_};
};

TEST_F(OperationLauncherTest, AnEmptyLauncherCompletesOnceOnItsOwnThread) {
  OperationLauncher launcher(&callback_);
  launcher.Start();
  ASSERT_TRUE(PumpUntilOutcome(callback_));
  // Handles whatever is still queued, so a second completion would appear in the journal.
  TestSupport::PumpQueuedMessages();
  EXPECT_EQ(journal_.Entries(), Strings{"OnCompleted"});
  EXPECT_EQ(callback_.threads, std::vector<std::uint32_t>{Platform::GetCurrentThreadId()});
}

// The error crosses threads in its flat form and arrives whole.
TEST_F(OperationLauncherTest, TheFirstFailureEndsTheBatchAndReachesOnErrorWithItsWholeChain) {
  Common::Error thrown(COMMON_ERROR_LOCATION, 0x627536, L"Failed to install the agent.");
  thrown.SetCause(Common::Error(COMMON_ERROR_LOCATION, 0x01760006, L"cause"));
  OperationLauncher launcher(&callback_);
  // The body captures by reference. The error is declared before the launcher and so outlives the
  // worker that throws it.
  launcher.Add(Make("First", [&] { throw thrown; }));
  launcher.Add(Make("Second"));
  launcher.Start();
  ASSERT_TRUE(PumpUntilOutcome(callback_));

  EXPECT_FALSE(Has("Execute:Second"));
  ASSERT_EQ(callback_.errors.size(), 1u);
  const Common::Error& received = callback_.errors[0];
  EXPECT_EQ(received.GetCode(), 0x627536u);
  EXPECT_EQ(received.GetText(), L"Failed to install the agent.");
  // The full text covers the cause as well, so equality shows that the chain survived
  // serialisation, not just the outer error.
  EXPECT_EQ(Common::Error::GetFullTextUtf8(received), Common::Error::GetFullTextUtf8(thrown));
  EXPECT_TRUE(received.FindByCode(0x01760006).IsSet());
}

TEST_F(OperationLauncherTest, AForeignExceptionOfAnOperationArrivesAsAnInternalError) {
  OperationLauncher launcher(&callback_);
  // Not a Common::Error, so it has no code of its own to carry across; the callback receives the
  // internal error code instead.
  launcher.Add(Make("Throws", [] { throw std::runtime_error("bad cast"); }));
  launcher.Start();
  ASSERT_TRUE(PumpUntilOutcome(callback_));
  ASSERT_EQ(callback_.errors.size(), 1u);
  EXPECT_EQ(callback_.errors[0].GetCode(), 0x624E20u);
}

TEST_F(OperationLauncherTest, AnErrorThrownByOnCompletedGoesToOnError) {
  callback_.throwOnCompleted = MakeError(0x62753D, L"Reboot required");
  OperationLauncher launcher(&callback_);
  launcher.Start();
  // Waiting for the first outcome is not enough: OnCompleted counts itself before it throws, and
  // the error comes after it.
  ASSERT_TRUE(TestSupport::PumpMessagesUntil([&] { return !callback_.errors.empty(); }));
  EXPECT_EQ(journal_.Entries(), (Strings{"OnCompleted", "OnError"}));
  EXPECT_EQ(callback_.errors[0].GetCode(), 0x62753Du);
}

TEST_F(OperationLauncherTest, CancelSuspendAndResumeBeforeStartDoNothing) {
  OperationLauncher launcher(&callback_);
  launcher.Add(Make("Only"));
  launcher.Cancel();
  launcher.Suspend();
  launcher.Resume();
  TestSupport::PumpQueuedMessages();
  EXPECT_EQ(callback_.outcomes, 0);
  // The earlier Cancel is not remembered: the batch runs to its normal end. The earlier Suspend
  // does not hold it back either.
  launcher.Start();
  ASSERT_TRUE(PumpUntilOutcome(callback_));
  EXPECT_EQ(journal_.Entries().back(), "OnCompleted");
}

// A long operation stopped through its own Cancel; the next one never
// starts and the batch reports a cancellation, not an error.
TEST_F(OperationLauncherTest, CancellingARunningBatchReportsOnCancelled) {
  Common::Event entered(true, false);
  std::shared_ptr<ScriptedOperation> waiting;
  // The body must capture the pointer by reference: it is still empty while the lambda is being
  // made. Holding a copy of the finished pointer would also make the operation own itself.
  waiting = Make("Waiting", [&] {
    entered.Set();
    waiting->CancelEvent().Wait(0xFFFFFFFF);
  });
  OperationLauncher launcher(&callback_);
  launcher.Add(waiting);
  launcher.Add(Make("Next"));
  launcher.Start();
  // Makes sure the operation is inside its body. Without this wait Cancel could come before the
  // worker reached it, and the test would cover a different case.
  entered.Wait(0xFFFFFFFF);
  launcher.Cancel();
  ASSERT_TRUE(PumpUntilOutcome(callback_));
  EXPECT_EQ(journal_.Entries().back(), "OnCancelled");
  EXPECT_TRUE(callback_.errors.empty());
  EXPECT_FALSE(Has("Execute:Next"));
}

// Suspended while its first operation runs, the batch lets it finish and
// starts the next only after Resume (the marker comes before it).
TEST_F(OperationLauncherTest, ASuspendedBatchGoesOnAfterResume) {
  Common::Event entered(true, false);
  Common::Event release(true, false);
  OperationLauncher launcher(&callback_);
  launcher.Add(Make("First", [&] {
    entered.Set();
    release.Wait(0xFFFFFFFF);
  }));
  launcher.Add(Make("Second"));
  launcher.Start();
  entered.Wait(0xFFFFFFFF);
  // Suspend has to come while First is still blocked. If release were set first, the worker could
  // move on to Second before the suspension took hold.
  launcher.Suspend();
  release.Set();
  // Written before the call to Resume: afterwards the worker could log Second ahead of the marker,
  // and the comparison below would fail by chance.
  journal_.Add("Resume");
  launcher.Resume();
  ASSERT_TRUE(PumpUntilOutcome(callback_));
  const Strings entries = journal_.Entries();
  const auto resumed = std::find(entries.begin(), entries.end(), "Resume");
  const auto second = std::find(entries.begin(), entries.end(), "Execute:Second");
  ASSERT_NE(second, entries.end());
  EXPECT_LT(resumed, second);
  EXPECT_EQ(entries.back(), "OnCompleted");
}

TEST_F(OperationLauncherTest, DestroyingTheLauncherWhileItsBatchRunsWaitsAndCallsNothing) {
  Common::Event entered(true, false);
  std::shared_ptr<ScriptedOperation> waiting;
  waiting = Make("Waiting", [&] {
    entered.Set();
    waiting->CancelEvent().Wait(0xFFFFFFFF);
  });
  Platform::HWND relay = nullptr;
  {
    OperationLauncher launcher(&callback_);
    launcher.Add(waiting);
    launcher.Start();
    // Fetched now because the launcher is gone when the handle is checked.
    relay = launcher.GetRelayWindow();
    entered.Wait(0xFFFFFFFF);
  }
  EXPECT_TRUE(Has("Cancel:Waiting"));  // the worker ended before the destructor returned
  EXPECT_FALSE(Platform::IsWindow(relay));
  // Gives a message left over from the dead launcher its chance to arrive; none may reach the
  // callback.
  TestSupport::PumpQueuedMessages();
  EXPECT_EQ(callback_.outcomes, 0);
}

// The failure is posted, then the launcher goes before its thread handles
// the message: the window system drops the message with the relay window, and
// the serialised error it carried goes with the launcher, as it goes with a
// message delivered.
TEST_F(OperationLauncherTest, AFailuresSerialisedErrorIsFreedWhetherItsMessageIsDeliveredOrDropped) {
  for (const bool delivered : {true, false}) {
    SCOPED_TRACE(delivered ? "delivered" : "dropped");
    // The count is shared by all launchers, so the test compares it with its starting value rather
    // than with zero.
    const std::size_t before = OperationLauncher::LiveFailureBuffersForTesting();
    {
      OperationLauncher launcher(&callback_);
      launcher.Add(Make("Fails", [] { throw MakeError(0x627536, L"Failed to install the agent."); }));
      launcher.Start();
      const Platform::HWND relay = launcher.GetRelayWindow();
      ASSERT_TRUE(TestSupport::PollUntil(
          [&] {
            // The flag 0 looks at the message without removing it, so it can still be delivered or
            // dropped later. The window and the number are both compared, since other messages may
            // be queued.
            Platform::MSG queued;
            return Platform::PeekMessageW(&queued, 0) && queued.hwnd == relay &&
                   queued.message == OperationLauncher::kFailedMessage;
          },
          std::chrono::seconds(30)))
          << "the failure was never posted";
      // The failure is posted but not handled, so exactly one more buffer is alive at this point.
      EXPECT_EQ(OperationLauncher::LiveFailureBuffersForTesting(), before + 1);
      // In the other round nothing is pumped, and the launcher is destroyed with the message still
      // in the queue.
      if (delivered) {
        ASSERT_TRUE(PumpUntilOutcome(callback_));
      }
    }
    TestSupport::PumpQueuedMessages();
    EXPECT_EQ(callback_.outcomes, delivered ? 1 : 0);
    EXPECT_EQ(OperationLauncher::LiveFailureBuffersForTesting(), before) << "the serialised error leaked";
    // Both rounds share the callback; without the reset the second would start with the first
    // one's outcome.
    callback_.outcomes = 0;
  }
}

// Only what the launcher posted is read: a failure message of the same number
// from elsewhere reaches no callback and its buffer stays its sender's.
TEST_F(OperationLauncherTest, AFailureMessageTheLauncherDidNotPostIsIgnored) {
  OperationLauncher launcher(&callback_);
  std::uint32_t size = 0;
  // Serialize hands over an allocated array and sets its size. The test stays the owner, so a
  // launcher that freed it would cause a double release.
  std::unique_ptr<std::uint8_t[]> foreign(Common::Error::Serialize(MakeError(0x627536, L"Not ours."), size));
  // Sent rather than posted: the window procedure has finished when the call returns, so the
  // checks need no pumping.
  Platform::SendMessageW(launcher.GetRelayWindow(), OperationLauncher::kFailedMessage, size,
                         reinterpret_cast<Platform::LPARAM>(foreign.get()));
  EXPECT_EQ(callback_.outcomes, 0);
  // Reading the error back shows that the buffer was neither freed nor altered.
  EXPECT_EQ(Common::Error::Deserialize(foreign.get(), size).GetText(), L"Not ours.");
}

TEST_F(OperationLauncherTest, TheRelayWindowIsAHiddenQueueHelper) {
  OperationLauncher launcher(&callback_);
  const Platform::HWND relay = launcher.GetRelayWindow();
  ASSERT_TRUE(Platform::IsWindow(relay));
  EXPECT_FALSE(Platform::IsWindowVisible(relay));
  // Window messages are handled on the thread that owns the window, which is what brings callbacks
  // to the thread that made the launcher.
  EXPECT_EQ(Platform::GetWindowThreadId(relay), Platform::GetCurrentThreadId());
  // Other messages pass to the default procedure.
  EXPECT_EQ(Platform::SendMessageW(relay, OperationLauncher::kFailedMessage + 1, 0, 0), 0);
  EXPECT_EQ(callback_.outcomes, 0);
}

TEST_F(OperationLauncherTest, WithoutAWindowSystemNoLauncherIsMade) {
  Platform::WindowLink::Connect(nullptr);
  try {
    OperationLauncher launcher(&callback_);
    // A non-fatal failure, so that the test still goes on to reconnect the window system at its
    // end.
    ADD_FAILURE() << "a launcher without a relay window";
  } catch (const Common::Error& error) {
    EXPECT_EQ(error.GetCode(), 0x624E20u);
  }
  Platform::ConnectWindowSystem();
}

}  // namespace
