/*
 * Checks that the operation copies the white-label trait of the product profile into the product
 * unit's settings.whiteLabeling, as "1" or "0", whatever stood there before. A fake logic hands
 * the operation a fixed profile and the test's own specification, so the result can be read from
 * that specification after Execute. The MSI property generator is then run on it to show that the
 * two steps fit together. Failures are a missing product unit, a null specification and a null
 * logic, and each raises an error at its own stage.
 */
#include "installer/operations/steps/resolve_white_labeling_operation.h"

#include <gtest/gtest.h>

#include "installer/domain/specification/specification_errors.h"
#include "installer/operations/generators/product_settings_generators.h"
#include "installer/operations/operations_test_support.h"
#include "core/installer/internal_error.h"

namespace {

using namespace EnterpriseInstaller;
using OperationsTest::MakeSpecification;
using OperationsTest::Properties;

// The trait is fixed at construction, so a test picks the outcome with one flag.
class FixedProfile : public OrvaInstaller::ProductProfile {
 public:
  explicit FixedProfile(bool whiteLabeled) : whiteLabeled_(whiteLabeled) {}
  bool IsWhiteLabeled() const override { return whiteLabeled_; }

 private:
  bool whiteLabeled_;
};

class FakeLogic : public OrvaInstaller::WhiteLabelingLogic {
 public:
  // The specification may be null; the test of broken contracts relies on that to get past the
  // operation's constructor.
  FakeLogic(SpecificationPtr specification, bool whiteLabeled)
      : specification_(std::move(specification)), profile_(std::make_shared<FixedProfile>(whiteLabeled)) {}
  OrvaInstaller::ProductProfilePtr GetProductProfile() override { return profile_; }
  SpecificationPtr GetSpecification() override { return specification_; }

 private:
  SpecificationPtr specification_;
  OrvaInstaller::ProductProfilePtr profile_;
};

// Satisfies the handler interface without showing or storing anything.
class NullHandler : public OperationHandler {
 public:
  void SetStatusText(const wchar_t*) override {}
  void* GetUserData() override { return nullptr; }
  void* GetOwner() override { return nullptr; }
  bool IsSynchronous() override { return true; }
};

class ResolveWhiteLabelingTest : public OperationsTest::LogCaptureTest {
 protected:
  // Builds a new operation and logic for each call. The specification is shared, so the caller
  // sees what the operation wrote to it.
  void Run(SpecificationPtr specification, bool whiteLabeled = true) {
    OrvaInstaller::ResolveWhiteLabelingOperation operation(
        std::make_shared<FakeLogic>(std::move(specification), whiteLabeled));
    operation.Execute(handler_);
  }

  NullHandler handler_;
};

TEST_F(ResolveWhiteLabelingTest, WritesTheProfileTraitForTheGenerator) {
  // Two starting points with the same outcome: a contrary "0" is overwritten, and an absent
  // property is created.
  for (const Properties& product : {Properties{{"id", L"product"}, {"settings.whiteLabeling", L"0"}},
                                    Properties{{"id", L"product"}}}) {
    auto specification = MakeSpecification({product});
    Run(specification);
    EXPECT_EQ(specification->Get(L"product")->GetProperty("settings.whiteLabeling"), L"1");
    // The generator reads the property just written, so a different name or spelling on either
    // side would fail here.
    EXPECT_EQ(WhiteLabelingMsiPropertiesGenerator(specification).Generate(L"AgentCore.msi"),
              (MsiProperties{{L"WHITE_LABELING", L"1", false}}));
  }
  // The log collects over both passes of the loop, one line for each run.
  EXPECT_EQ(LogLines(), (std::vector<std::string>{"resolved white labeling: '1'.", "resolved white labeling: '1'."}));
}

TEST_F(ResolveWhiteLabelingTest, ProductNotWhiteLabeledWritesZero) {
  // Starts from "1" so that the expected "0" can only come from the operation.
  auto specification = MakeSpecification({{{"id", L"product"}, {"settings.whiteLabeling", L"1"}}});
  Run(specification, false);
  EXPECT_EQ(specification->Get(L"product")->GetProperty("settings.whiteLabeling"), L"0");
  EXPECT_EQ(LogLines(), (std::vector<std::string>{"resolved white labeling: '0'."}));
}

TEST_F(ResolveWhiteLabelingTest, MissingProductUnitFails) {
  try {
    Run(MakeSpecification({{{"id", L"registration"}}}));
    FAIL() << "no error";
  } catch (const Common::Error& error) {
    EXPECT_EQ(error.GetCode(), kUnitNotFoundCode);
  }
  // The error leaves the operation before the line with the resolved value is logged.
  EXPECT_TRUE(LogLines().empty());
}

TEST_F(ResolveWhiteLabelingTest, NameAndBrokenContracts) {
  // The logic itself is valid, so construction succeeds and the null specification is found only
  // by Execute.
  auto logic = std::make_shared<FakeLogic>(nullptr, true);
  OrvaInstaller::ResolveWhiteLabelingOperation operation(logic);
  EXPECT_EQ(operation.GetName(), "ResolveWhiteLabelingOperation");
  // Cancelling before Execute must not throw, and it does not keep Execute from running.
  operation.Cancel();
  try {
    operation.Execute(handler_);
    FAIL() << "no error";
  } catch (const Common::Error& error) {
    EXPECT_EQ(error.GetCode(), kInternalErrorCode);
  }
  EXPECT_THROW(OrvaInstaller::ResolveWhiteLabelingOperation(nullptr), Common::Error);
}

}  // namespace
