// An operation on a stop token of its own or its owner's: once stopped,
// however the wrapped work then ends, the run ends as the batch's
// cancellation; not stopped, its failure passes on as it came. A cancel stops
// the operation's own token, never the owner's.

#include "installer/framework/operations/stoppable_operation.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "core/threading/call_cancellation.h"
#include "installer/framework/operations/operation_errors.h"

namespace OrvaInstaller {
namespace {

namespace EI = EnterpriseInstaller;

constexpr std::uint32_t kStoppableWorkCode = 0x627578;

class EndingOperation : public EI::Operation {
 public:
  explicit EndingOperation(std::function<void()> work) : work_(std::move(work)) {}
  std::string GetName() override { return "EndingOperation"; }
  void Execute(EI::OperationHandler&) override { work_(); }
  void Cancel() override { ++cancels; }

  int cancels = 0;

 private:
  std::function<void()> work_;
};

// What Execute threw: "cancelled", "error <code>", "runtime_error", "other",
// or "returned".
std::string OutcomeOfExecute(StoppableOperation& operation) {
  EI::OperationHandlerImpl handler(nullptr, nullptr, nullptr);
  try {
    operation.Execute(handler);
  } catch (const Common::Error& error) {
    return error.GetCode() == EI::kBatchCancelledCode ? "cancelled" : "error " + std::to_string(error.GetCode());
  } catch (const std::runtime_error&) {
    return "runtime_error";
  } catch (...) {
    return "other";
  }
  return "returned";
}

struct WorkEnding {
  const char* name;
  std::function<void()> work;
  // What the run gives when it was not stopped.
  std::string unstopped;
};

const WorkEnding kWorkEndings[] = {
    {"returns", [] {}, "returned"},
    {"fails with the program's error", [] { throw Common::Error(COMMON_ERROR_LOCATION, kStoppableWorkCode, L"Cut."); },
     "error " + std::to_string(kStoppableWorkCode)},
    {"fails with a library's exception", [] { throw std::runtime_error("socket closed"); }, "runtime_error"},
    {"throws something else", [] { throw 42; }, "other"},
};

TEST(StoppableOperationTest, AStoppedRunEndsAsTheCancellationHoweverTheWorkEnded) {
  for (const WorkEnding& ending : kWorkEndings) {
    SCOPED_TRACE(ending.name);
    bool sawTheStop = false;
    auto wrapped = std::make_shared<EndingOperation>([&] {
      sawTheStop = Common::IsCallCancelled();
      ending.work();
    });
    StoppableOperation operation(wrapped);
    // Cancel may come before the work starts; the token stays stopped.
    operation.Cancel();
    EXPECT_EQ(wrapped->cancels, 1);
    EXPECT_EQ(OutcomeOfExecute(operation), "cancelled");
    EXPECT_TRUE(sawTheStop) << "the work ran without the stopped token";
  }
}

TEST(StoppableOperationTest, ARunNotStoppedPassesItsFailureOnAsItCame) {
  for (const WorkEnding& ending : kWorkEndings) {
    SCOPED_TRACE(ending.name);
    bool sawAStop = true;
    StoppableOperation operation(std::make_shared<EndingOperation>([&] {
      sawAStop = Common::IsCallCancelled();
      ending.work();
    }));
    EXPECT_EQ(OutcomeOfExecute(operation), ending.unstopped);
    EXPECT_FALSE(sawAStop);
  }
}

// An installation step's cancel is its operation's own: only the owner's stop
// cuts the run short and makes it a cancellation.
TEST(StoppableOperationTest, OnTheOwnersTokenOnlyTheOwnerStopsTheRun) {
  for (const bool ownerStops : {true, false}) {
    for (const WorkEnding& ending : kWorkEndings) {
      SCOPED_TRACE(testing::Message() << (ownerStops ? "the owner stops, " : "the operation is cancelled, ")
                                      << ending.name);
      bool sawTheStop = !ownerStops;
      auto wrapped = std::make_shared<EndingOperation>([&] {
        sawTheStop = Common::IsCallCancelled();
        ending.work();
      });
      std::stop_source owner;
      StoppableOperation operation(wrapped, owner.get_token());
      if (ownerStops) {
        owner.request_stop();
      } else {
        operation.Cancel();
      }
      EXPECT_EQ(wrapped->cancels, ownerStops ? 0 : 1);
      EXPECT_EQ(OutcomeOfExecute(operation), ownerStops ? "cancelled" : ending.unstopped);
      EXPECT_EQ(sawTheStop, ownerStops) << "the work ran on the wrong token";
    }
  }
}

TEST(StoppableOperationTest, ANullOperationIsRefused) {
  try {
    StoppableOperation operation(nullptr);
    ADD_FAILURE() << "a stoppable operation of nothing";
  } catch (const Common::Error& error) {
    EXPECT_EQ(error.GetCode(), 0x624E20u);
  }
}

}  // namespace
}  // namespace OrvaInstaller
