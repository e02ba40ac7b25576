/*
 * Runs a probe operation inside MstOperation and checks that the logic is in MST mode while the
 * probe runs and back in its earlier mode afterwards, also when the probe throws. The probe and
 * the wrapper share one logic, so the probe reads the flag that the wrapper switches. The probe
 * also keeps the address of the handler it was given, to be compared with the one passed to the
 * wrapper.
 */
#include "installer/framework/executor/mst_operation.h"

#include <gtest/gtest.h>

#include "support/fake_installer_logic.h"
#include "support/recording_operations.h"

namespace {

using OrvaInstaller::MstOperation;

// Notes whether the logic served the transform set while it ran, and which
// handler it was given.
class ModeProbe : public EnterpriseInstaller::Operation {
 public:
  ModeProbe(std::shared_ptr<OrvaInstaller::InstallerLogicBase> logic, bool fail) : logic_(std::move(logic)), fail_(fail) {}
  std::string GetName() override { return "ProbeOperation"; }
  void Execute(EnterpriseInstaller::OperationHandler& handler) override {
    sawMstMode = logic_->IsMstMode();
    given = &handler;
    if (fail_) throw OperationsTest::MakeError(0x627536, L"probe failed");
  }
  void Cancel() override { ++cancels; }

  bool sawMstMode = false;
  EnterpriseInstaller::OperationHandler* given = nullptr;
  int cancels = 0;

 private:
  std::shared_ptr<OrvaInstaller::InstallerLogicBase> logic_;
  bool fail_;
};

class MstOperationTest : public ::testing::Test {
 protected:
  std::shared_ptr<TestSupport::FakeInstallerLogic> logic_ = std::make_shared<TestSupport::FakeInstallerLogic>();
  EnterpriseInstaller::OperationHandlerImpl batchHandler_{nullptr, nullptr, nullptr};
};

TEST_F(MstOperationTest, RunsTheInnerOperationInTheTransformSetWithItsOwnHandler) {
  auto inner = std::make_shared<ModeProbe>(logic_, false);
  MstOperation<OrvaInstaller::InstallerLogicBase> wrapper(logic_, inner);
  EXPECT_EQ(wrapper.GetName(), "MstProbeOperation");
  wrapper.Execute(batchHandler_);
  EXPECT_TRUE(inner->sawMstMode);
  EXPECT_FALSE(logic_->IsMstMode());
  ASSERT_NE(inner->given, nullptr);
  EXPECT_NE(inner->given, &batchHandler_);
  // The handler is used here after Execute has returned, so it has to live on in the wrapper.
  EXPECT_TRUE(inner->given->IsSynchronous());
  wrapper.Cancel();
  EXPECT_EQ(inner->cancels, 1);
}

TEST_F(MstOperationTest, AFailureLeavesTheTransformSetAndPassesUnchanged) {
  auto inner = std::make_shared<ModeProbe>(logic_, true);
  MstOperation<OrvaInstaller::InstallerLogicBase> wrapper(logic_, inner);
  try {
    wrapper.Execute(batchHandler_);
    // Does not leave the test, so the mode is still checked at the end.
    ADD_FAILURE() << "no error";
  } catch (const Common::Error& error) {
    EXPECT_EQ(error.GetCode(), 0x627536u);
    EXPECT_EQ(error.GetText(), L"probe failed");
  }
  EXPECT_FALSE(logic_->IsMstMode());
}

// Already in MST mode, the wrapper neither switches nor switches back.
TEST_F(MstOperationTest, InsideAnotherScopeTheTransformSetStays) {
  auto inner = std::make_shared<ModeProbe>(logic_, false);
  OrvaInstaller::MstModeScope outer(logic_);
  // The wrapper is a temporary that is gone by the next line, so the check on the mode covers its
  // destruction as well.
  MstOperation<OrvaInstaller::InstallerLogicBase>(logic_, inner).Execute(batchHandler_);
  EXPECT_TRUE(inner->sawMstMode);
  EXPECT_TRUE(logic_->IsMstMode());
}

}  // namespace
