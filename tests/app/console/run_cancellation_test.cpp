#include "app/console/run_cancellation.h"

#include <gtest/gtest.h>

#include "core/error/error.h"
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

TEST(RunCancellation, CancelBetweenOperationsCancelsNothingThatFinished) {
  RunCancellation cancellation;
  auto done = std::make_shared<CancellingOperation>(cancellation);
  cancellation.Cancel();
  EXPECT_EQ(done->cancelled, 0);
  EXPECT_TRUE(cancellation.IsCancelled());
}

}  // namespace
