// Work the wizard does on a worker: its outcome comes back on the UI thread,
// and a cancel or stop cuts the calls it makes short instead of waiting them
// out (a request to a server that takes the connection and never answers),
// however the cut-short work then ends.

#include "ui/wizard/workers/worker_run.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "cloud/device_flow/server_api.h"
#include "core/threading/call_cancellation.h"
#include "core/threading/event.h"
#include "platform/threading/thread.h"
#include "platform/window/window_system_connect.h"
#include "support/log_capture.h"
#include "support/message_pump.h"
#include "support/stalling_peer.h"
#include "ui/wizard/support/gated_page_host.h"

namespace OrvaInstaller {
namespace {

namespace EI = EnterpriseInstaller;

// Each test starts work on a WorkerRun and then pumps its own thread's messages, because the
// outcome is delivered there and not on the worker. The fixture's gate plays the wizard: while
// dialogOpen is set it keeps an arriving outcome in held, and CloseDialog lets it through. The
// handler and the checks share the test's thread, so heard_ needs no lock; what the work itself
// writes is atomic or under a mutex. Tests that reuse run_ in a loop clear heard_ before each
// start, or the previous case's outcome would end the wait at once.
constexpr std::uint32_t kWorkFailedCode = 0x627578;

// Well below the client's 20 s for a connection that never completes.
constexpr std::chrono::seconds kCutShort{10};

// What the handler was told, with the id of the thread it ran on, so that a delivery on the worker
// would show.
struct Heard {
  CheckOutcome outcome;
  std::wstring errorText;
  std::uint32_t thread;
};

class WorkerRunTest : public ::testing::Test {
 protected:
  WorkerRunTest() { Platform::ConnectWindowSystem(); }

  // False when the pump gives up first. Callers assert on it, because they go on to dereference
  // heard_.
  bool WaitHeard() {
    return TestSupport::PumpMessagesUntil([&] { return heard_.has_value(); });
  }

  std::optional<Heard> heard_;
  PagesTest::GatedPageHost gate_;
  // Declared last, so it is destroyed first, while heard_ and the gate it refers to still exist.
  // The cast picks the constructor that takes a gate: the host is a widget too, and a run can also
  // be made from a widget.
  WorkerRun run_{static_cast<DialogGate&>(gate_), [this](CheckOutcome outcome, const Common::Error& error) {
    heard_ = Heard{outcome, error.IsEmpty() ? L"" : error.GetText(), Platform::GetCurrentThreadId()};
  }};
};

TEST_F(WorkerRunTest, TheOutcomeOfTheWorkComesOnTheUiThread) {
  struct Case {
    const char* name;
    std::function<void()> work;
    CheckOutcome outcome;
    std::wstring errorText;
  };
  const Case cases[] = {
      {"returns", [] {}, CheckOutcome::kPassed, L""},
      {"throws", [] { throw Common::Error(COMMON_ERROR_LOCATION, kWorkFailedCode, L"Refused."); },
       CheckOutcome::kFailed, L"Refused."},
  };
  for (const Case& c : cases) {
    heard_.reset();
    run_.Start(MakeCallOperation("TestWork", c.work));
    // Holds even if the work has already returned: the run lasts until its outcome is dispatched,
    // and this thread has not pumped since the start.
    EXPECT_TRUE(run_.IsRunning()) << c.name;
    ASSERT_TRUE(WaitHeard()) << c.name;
    EXPECT_EQ(heard_->outcome, c.outcome) << c.name;
    EXPECT_EQ(heard_->errorText, c.errorText) << c.name;
    EXPECT_EQ(heard_->thread, Platform::GetCurrentThreadId()) << c.name;
    EXPECT_FALSE(run_.IsRunning()) << c.name;
  }
}

// The device flow's registration: the token poll, then the tool.
TEST_F(WorkerRunTest, ARunOfSeveralOperationsGoesInOrderAndEndsAtItsFirstFailure) {
  struct Case {
    const char* name;
    bool firstFails;
    CheckOutcome outcome;
    std::vector<std::string> ran;
  };
  const Case cases[] = {
      {"all return", false, CheckOutcome::kPassed, {"First", "Second"}},
      {"the first fails", true, CheckOutcome::kFailed, {"First"}},
  };
  for (const Case& c : cases) {
    // The operations note their names on the worker while the list belongs to the test's thread,
    // so both sides take this lock.
    std::mutex lock;
    std::vector<std::string> ran;
    const auto note = [&](const char* name) {
      const std::lock_guard<std::mutex> hold(lock);
      ran.push_back(name);
    };
    heard_.reset();
    run_.Start(EI::OperationList{MakeCallOperation("First",
                                                   [&, c] {
                                                     // Noted before the throw, so a failing first
                                                     // operation still counts as run: the expected list
                                                     // is then {"First"}, and a "Second" in it would mean
                                                     // the run went on after the failure.
                                                     note("First");
                                                     if (c.firstFails) {
                                                       throw Common::Error(COMMON_ERROR_LOCATION, kWorkFailedCode,
                                                                           L"Refused.");
                                                     }
                                                   }),
                                 MakeCallOperation("Second", [&] { note("Second"); })});
    ASSERT_TRUE(WaitHeard()) << c.name;
    EXPECT_EQ(heard_->outcome, c.outcome) << c.name;
    const std::lock_guard<std::mutex> hold(lock);
    EXPECT_EQ(ran, c.ran) << c.name;
  }
}

TEST_F(WorkerRunTest, CancelStopsTheRunningOperationOfARunAndStartsNoOther) {
  Common::Event entered(true, false);
  std::atomic<bool> nextRan{false};
  run_.Start(EI::OperationList{MakeCallOperation("Pausing",
                                                 [&] {
                                                   entered.Set();
                                                   // An hour is far longer than the test waits, so only
                                                   // the cancel can end this operation in time.
                                                   Common::PauseUnlessCallCancelled(std::chrono::hours(1));
                                                 }),
                               MakeCallOperation("Next", [&] { nextRan = true; })});
  // Makes sure the cancel lands inside the first operation. Without this wait it could come before
  // the work began, and the test would not show a running operation being stopped.
  ASSERT_TRUE(entered.Wait(30000));
  run_.Cancel();
  ASSERT_TRUE(WaitHeard());
  EXPECT_EQ(heard_->outcome, CheckOutcome::kCancelled);
  EXPECT_FALSE(nextRan);
}

// Nothing acts beneath an open dialog (the quit question): the outcome waits.
TEST_F(WorkerRunTest, AnOutcomeThatComesWhileADialogIsOpenActsOnceItHasClosed) {
  struct Case {
    const char* name;
    std::function<void()> work;
    CheckOutcome outcome;
  };
  const Case cases[] = {
      {"returns", [] {}, CheckOutcome::kPassed},
      {"throws", [] { throw Common::Error(COMMON_ERROR_LOCATION, kWorkFailedCode, L"Refused."); },
       CheckOutcome::kFailed},
  };
  for (const Case& c : cases) {
    heard_.reset();
    gate_.dialogOpen = true;
    run_.Start(MakeCallOperation("TestWork", c.work));
    // Waits for the gate to hold something, not for heard_, which has to stay empty while the
    // dialog is open.
    ASSERT_TRUE(TestSupport::PumpMessagesUntil([&] { return !gate_.held.empty(); })) << c.name;
    EXPECT_FALSE(heard_.has_value()) << c.name;
    EXPECT_TRUE(run_.IsRunning()) << c.name << ": a held outcome still runs";
    gate_.CloseDialog();
    // No pumping in between: CloseDialog itself delivers the held outcome before it returns.
    ASSERT_TRUE(heard_.has_value()) << c.name;
    EXPECT_EQ(heard_->outcome, c.outcome) << c.name;
    EXPECT_FALSE(run_.IsRunning()) << c.name;
  }
}

TEST_F(WorkerRunTest, AHeldOutcomeIsDroppedByStopOrANewStartAndCancelledByCancel) {
  struct Case {
    const char* name;
    std::function<void(WorkerRun&)> meanwhile;
    // Empty when the handler must hear nothing.
    std::optional<CheckOutcome> heard;
  };
  const Case cases[] = {
      {"stop", [](WorkerRun& run) { run.Stop(); }, std::nullopt},
      {"cancel", [](WorkerRun& run) { run.Cancel(); }, CheckOutcome::kCancelled},
      {"start again", [](WorkerRun& run) { run.Start(MakeCallOperation("Again", [] {})); }, std::nullopt},
  };
  for (const Case& c : cases) {
    heard_.reset();
    gate_.dialogOpen = true;
    run_.Start(MakeCallOperation("TestWork", [] {}));
    ASSERT_TRUE(TestSupport::PumpMessagesUntil([&] { return !gate_.held.empty(); })) << c.name;
    // The work has already passed and its outcome sits in the gate. Cancel must turn that pass
    // into kCancelled, while Stop and a new Start must make the gate's later release do nothing.
    c.meanwhile(run_);
    gate_.CloseDialog();
    if (c.heard) {
      ASSERT_TRUE(heard_.has_value()) << c.name;
      EXPECT_EQ(heard_->outcome, *c.heard) << c.name;
    } else {
      // For "start again" this also holds because nothing is pumped after the second start: the
      // new run's own outcome cannot have been dispatched yet, so anything heard here would be the
      // old one.
      EXPECT_FALSE(heard_.has_value()) << c.name;
    }
    // Ends the run that "start again" leaves behind, then empties the queue, so that no message of
    // this case reaches the next.
    run_.Stop();
    TestSupport::PumpQueuedMessages();
  }
}

// A page's run waits on the wizard it is in; a dialog's own run on nothing.
TEST_F(WorkerRunTest, ARunOfAWidgetWaitsOnTheGateAtTheRootOfItsTree) {
  PagesTest::PageHost plainRoot;
  struct Case {
    const char* name;
    // Either the fixture's gate or a host that is no gate; the run is given just a widget below it
    // and has to find out which.
    WTLWidgets::Object* root;
    bool held;
  };
  const Case cases[] = {{"under a gate", &gate_, true}, {"under a plain root", &plainRoot, false}};
  for (const Case& c : cases) {
    auto* widget = new WTLWidgets::ObjectVerticalPacker(c.root);
    std::optional<CheckOutcome> outcome;
    // Declared after the outcome its handler writes, so it is gone before that variable is, in
    // each round.
    WorkerRun run(*widget, [&](CheckOutcome ended, const Common::Error&) { outcome = ended; });
    gate_.dialogOpen = true;
    run.Start(MakeCallOperation("TestWork", [] {}));
    // Ends on whichever comes first, delivery or holding; the next check tells which it was.
    // dialogOpen is set in both cases, so under the plain root the outcome must arrive in spite of
    // it.
    ASSERT_TRUE(TestSupport::PumpMessagesUntil([&] { return outcome.has_value() || !gate_.held.empty(); }))
        << c.name;
    EXPECT_EQ(!outcome.has_value(), c.held) << c.name;
    // Releases the outcome in the gated case; in the plain one it has already been heard, and
    // closing must not change it.
    gate_.CloseDialog();
    EXPECT_EQ(outcome, CheckOutcome::kPassed) << c.name;
  }
}

// A page may go with its run's outcome (the wizard moving on): nothing of the
// run is used once its handler has returned, which a sanitizer's build checks.
TEST_F(WorkerRunTest, AHandlerMayDestroyTheRunWhoseOutcomeItHears) {
  std::optional<CheckOutcome> outcome;
  // Declared ahead of its making, so the handler can capture the pointer that owns the run and
  // reset it.
  std::unique_ptr<WorkerRun> run;
  run = std::make_unique<WorkerRun>(static_cast<DialogGate&>(gate_),
                                    [&](CheckOutcome ended, const Common::Error&) {
                                      // Stored before the reset, since destroying the run may take
                                      // this handler and its captures with it.
                                      outcome = ended;
                                      run.reset();
                                    });
  run->Start(MakeCallOperation("TestWork", [] {}));
  ASSERT_TRUE(TestSupport::PumpMessagesUntil([&] { return outcome.has_value(); }));
  EXPECT_EQ(outcome, CheckOutcome::kPassed);
  EXPECT_EQ(run, nullptr);
}

TEST_F(WorkerRunTest, ANullOperationIsRefusedBeforeAnythingRuns) {
  std::atomic<bool> ran{false};
  try {
    // The null stands second on purpose: a run that checked each operation only on reaching it
    // would have executed "Fine" by then.
    run_.Start(EI::OperationList{MakeCallOperation("Fine", [&] { ran = true; }), nullptr});
    ADD_FAILURE() << "a run with a null operation started";
  } catch (const Common::Error& error) {
    EXPECT_EQ(error.GetCode(), 0x624E20u);
  }
  EXPECT_FALSE(run_.IsRunning());
  // Gives an outcome or a late start the chance to show itself before the checks that nothing
  // happened.
  TestSupport::PumpQueuedMessages();
  EXPECT_FALSE(ran);
  EXPECT_FALSE(heard_.has_value());
}

// The cut-short work fails, as the clients do; its outcome is the cancel.
TEST_F(WorkerRunTest, CancelCutsAPauseOfTheWorkShortAndEndsAsCancelled) {
  TestSupport::LogCapture log;
  run_.Start(MakeCallOperation("PausingWork", [] {
    Common::PauseUnlessCallCancelled(std::chrono::hours(1));
    // Thrown after the pause is cut short, this must not turn the outcome into kFailed, nor may
    // its text reach the log.
    throw Common::Error(COMMON_ERROR_LOCATION, kWorkFailedCode, L"Woken.");
  }));
  // Nothing waits for the work to begin, so the cancel may come before the pause or during it; the
  // outcome has to be the same.
  run_.Cancel();
  ASSERT_TRUE(WaitHeard());
  EXPECT_EQ(heard_->outcome, CheckOutcome::kCancelled);
  EXPECT_NE(log.All().find("Operation 'PausingWork' cancelled."), std::string::npos) << log.All();
  EXPECT_EQ(log.All().find("Woken."), std::string::npos) << log.All();
}

// An operation of its own whose cancel sets an event it waits on, and then
// fails (as the token poll does).
class EventOperation : public EI::Operation {
 public:
  std::string GetName() override { return "EventOperation"; }
  void Execute(EI::OperationHandler&) override {
    // Only Cancel sets this event, so the work ends just when the run passes its cancel on to the
    // operation.
    cancel_.Wait(0xFFFFFFFFu);
    throw Common::Error(COMMON_ERROR_LOCATION, kWorkFailedCode, L"Not confirmed.");
  }
  // Called while Execute may be waiting on the worker. If it comes first it is not lost, as the
  // event stays set until a wait takes it.
  void Cancel() override { cancel_.Set(); }

 private:
  Common::Event cancel_{false, false};
};

TEST_F(WorkerRunTest, TheCancelReachesTheOperationItself) {
  run_.Start(std::make_shared<EventOperation>());
  run_.Cancel();
  ASSERT_TRUE(WaitHeard());
  EXPECT_EQ(heard_->outcome, CheckOutcome::kCancelled);
}

TEST_F(WorkerRunTest, StopCutsARequestToASilentServerShortAndNoOutcomeComes) {
  TestSupport::StallingPeer peer(TestSupport::StallingPeer::Stall::kSilent);
  ASSERT_NE(peer.Port(), 0);
  // The port is copied into the work, which therefore uses nothing of the peer's from the worker.
  run_.Start(MakeCallOperation("AskSilentServer", [port = peer.Port()] {
    RegistrationRestApi::TlsSettings tls;
    tls.mode = 2;
    RegistrationRestApi::ServerApi server({"https://127.0.0.1", port, true}, std::nullopt, tls);
    server.GetAuthorizationServerMetadata();
  }));
  // The client must be connected before the stop; otherwise the run could end before there was any
  // request to cut short.
  ASSERT_TRUE(peer.WaitForClients(1, std::chrono::seconds(30)));
  const auto stopped = std::chrono::steady_clock::now();
  run_.Stop();
  // The time is taken around Stop alone, so a Stop that waited for the request to run out would
  // exceed the limit.
  EXPECT_LT(std::chrono::steady_clock::now() - stopped, kCutShort) << "the request was waited out";
  // True straight after Stop, without pumping, unlike a run that ends by delivering its outcome.
  EXPECT_FALSE(run_.IsRunning());
  // Dispatches whatever was queued before or during the stop, so an outcome that slipped through
  // would be heard here.
  TestSupport::PumpQueuedMessages();
  EXPECT_FALSE(heard_.has_value());
}

}  // namespace
}  // namespace OrvaInstaller
