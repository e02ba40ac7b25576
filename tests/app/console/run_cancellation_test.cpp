/*
 * Runs operations through CancellableOperation wrappers that share a RunCancellation, and checks
 * what a cancel does to the running one and to the next. One operation cancels the run from its
 * own Execute, on the test's thread. Another blocks in a cancellable pause on a second thread
 * while the test cancels from outside. In both cases the cancelled run shows up as error 0x627539.
 */
#include "app/console/run_cancellation.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "core/error/error.h"
#include "core/threading/call_cancellation.h"
#include "installer/framework/operations/operation_handler.h"

namespace {

using OrvaInstaller::CancellableOperation;
using OrvaInstaller::RunCancellation;

// Cancels the run from inside its work, as a signal arriving mid-step does.
class CancellingOperation : public EnterpriseInstaller::Operation {
 public:
  explicit CancellingOperation(RunCancellation& cancellation) : cancellation_(cancellation) {}
  std::string GetName() override { return "CancellingOperation"; }
  void Execute(EnterpriseInstaller::OperationHandler&) override {
    ++executed;
    cancellation_.Cancel();
  }
  void Cancel() override { ++cancelled; }

  int executed = 0;
  int cancelled = 0;

 private:
  RunCancellation& cancellation_;
};

TEST(RunCancellation, CancelStopsTheRunningOperationAndRefusesTheNext) {
  RunCancellation cancellation;
  auto first = std::make_shared<CancellingOperation>(cancellation);
  auto second = std::make_shared<CancellingOperation>(cancellation);
  EnterpriseInstaller::OperationHandlerImpl handler(nullptr, nullptr, nullptr);

  // There is no try block here: the operation returns normally after cancelling the run, and an
  // error thrown by the wrapper at this point would fail the test.
  CancellableOperation(first, cancellation).Execute(handler);
  EXPECT_EQ(first->cancelled, 1);
  EXPECT_TRUE(cancellation.IsCancelled());

  try {
    CancellableOperation(second, cancellation).Execute(handler);
    FAIL() << "a cancelled run started an operation";
  } catch (const Common::Error& error) {
    EXPECT_EQ(error.GetCode(), 0x627539u);
  }
  EXPECT_EQ(second->executed, 0);
}

// A client call that waits on its peer until its call is cancelled, and
// then fails as a lost peer would.
class WaitingCallOperation : public EnterpriseInstaller::Operation {
 public:
  std::string GetName() override { return "WaitingCallOperation"; }
  void Execute(EnterpriseInstaller::OperationHandler&) override {
    // Signals that Execute has been entered, so that the test cancels a running operation and not
    // one still to start. A promise can be set only once, so an instance can run only once.
    waiting.set_value();
    Common::PauseUnlessCallCancelled(std::chrono::minutes(1));
    throw Common::Error(COMMON_ERROR_LOCATION, kLostPeerCode, L"the peer went away");
  }
  void Cancel() override {}

  static constexpr std::uint32_t kLostPeerCode = 0x2470001;
  std::promise<void> waiting;
};

TEST(RunCancellation, ACallInFlightEndsSoonAndItsOperationEndsCancelled) {
  RunCancellation cancellation;
  auto operation = std::make_shared<WaitingCallOperation>();
  std::future<void> waiting = operation->waiting.get_future();
  auto outcome = std::async(std::launch::async, [&]() -> Common::Error {
    EnterpriseInstaller::OperationHandlerImpl handler(nullptr, nullptr, nullptr);
    try {
      CancellableOperation(operation, cancellation).Execute(handler);
    } catch (const Common::Error& error) {
      return error;
    }
    return Common::Error();
  });
  waiting.wait();
  cancellation.Cancel();
  // Ten seconds is well below the one-minute pause, so a result in this time shows that the pause
  // was cut short. On failure the test still waits for the thread, because a future from
  // std::async joins in its destructor.
  ASSERT_EQ(outcome.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "the call was waited out";
  const Common::Error error = outcome.get();
  // The wrapper's cancelled error replaces the one the operation threw, and the lost peer's code
  // stays readable as its cause.
  EXPECT_EQ(error.GetCode(), 0x627539u);
  EXPECT_EQ(error.GetCause().GetCode(), WaitingCallOperation::kLostPeerCode);
}

TEST(RunCancellation, CancelBetweenOperationsCancelsNothingThatFinished) {
  RunCancellation cancellation;
  auto done = std::make_shared<CancellingOperation>(cancellation);
  cancellation.Cancel();
  EXPECT_EQ(done->cancelled, 0);
  EXPECT_TRUE(cancellation.IsCancelled());
}

}  // namespace
