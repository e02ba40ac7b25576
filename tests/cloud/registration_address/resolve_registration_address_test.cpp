/*
 * Checks how the reg-address option is carried into the registration unit of the specification.
 * The fixture fills a unit with old addresses, and each test sets the mode and the option before
 * it runs the operation. The operation reaches both the option and the specification through
 * options_, so a test steers it by changing the fixture's members. The results are read back from
 * the same unit and from the captured log.
 */
#include "cloud/registration_address/resolve_registration_address_operation.h"

#include <gtest/gtest.h>

#include "cloud/stand_in/cloud_fixture.h"
#include "support/log_capture.h"
#include "cloud/stand_in/logic_fixture.h"
#include "installer/domain/specification/memory_specification.h"
#include "installer/domain/specification/specification_unit_impl.h"

namespace {

class ResolveRegistrationAddressTest : public ::testing::Test {
 protected:
  // Both addresses start with recognisable old values, so a test can tell an untouched property
  // from one that was overwritten. The mode is left out on purpose: each test sets it or checks
  // what its absence does.
  ResolveRegistrationAddressTest() {
    unit_->SetProperty("id", L"registration");
    unit_->SetProperty("settings.address", L"old");
    unit_->SetProperty("settings.dcAddress", L"old-dc");
    specification_->Add(unit_);
  }
  // Makes a new operation for each run, so a test can run it repeatedly over changed properties.
  Common::Error Run() {
    OrvaInstaller::ResolveRegistrationAddressOperation operation(options_);
    return CloudTest::ErrorOf([&] { operation.Execute(CloudTest::SampleLogic::Handler()); });
  }

  std::shared_ptr<EnterpriseInstaller::MemorySpecification> specification_ =
      std::make_shared<EnterpriseInstaller::MemorySpecification>();
  std::shared_ptr<EnterpriseInstaller::SpecificationUnitImpl> unit_ =
      std::make_shared<EnterpriseInstaller::SpecificationUnitImpl>();
  // The function reads specification_ when it is called, so a test that replaces the member
  // changes what the next run sees.
  std::shared_ptr<TestSupport::FakeCmdLogic> options_ =
      std::make_shared<TestSupport::FakeCmdLogic>([this] { return specification_; });
};

TEST_F(ResolveRegistrationAddressTest, ModeDecidesWhetherTheDataCentreAddressFollows) {
  // Only device-flow and by-token also take the new address as the data centre address. The
  // comparison keeps case, so "Device-flow" leaves "old-dc" in place.
  const std::pair<const wchar_t*, const wchar_t*> cases[] = {
      {L"by-credentials", L"old-dc"}, {L"script", L"old-dc"},   {L"skip", L"old-dc"},
      {L"device-flow", L"dc.example"}, {L"by-token", L"dc.example"}, {L"Device-flow", L"old-dc"},
  };
  options_->given["reg-address"] = L"dc.example";
  for (const auto& [mode, dcAddress] : cases) {
    unit_->SetProperty("settings.mode", mode);
    // Put back for each mode. Without this, "Device-flow" would find the "dc.example" that
    // by-token had just stored.
    unit_->SetProperty("settings.dcAddress", L"old-dc");
    TestSupport::LogCapture log;
    ASSERT_FALSE(Run().IsSet());
    EXPECT_EQ(L"dc.example", unit_->GetProperty("settings.address"));
    EXPECT_EQ(dcAddress, unit_->GetProperty("settings.dcAddress")) << Common::WideToUtf8String(mode);
    // The log shows the values after the change, and its full text is compared, so an extra or
    // reordered line fails the test.
    EXPECT_EQ("address: 'dc.example'.\ndc address: '" + Common::WideToUtf8String(dcAddress) + "'.\nmode: '" +
                  Common::WideToUtf8String(mode) + "'.\n",
              log.All());
  }
}

TEST_F(ResolveRegistrationAddressTest, EmptyOptionIsCopiedAsItIs) {
  unit_->SetProperty("settings.mode", L"by-token");
  // An option given with an empty value still counts as given, so it replaces both old addresses
  // instead of being ignored.
  options_->given["reg-address"] = L"";
  ASSERT_FALSE(Run().IsSet());
  EXPECT_EQ(L"", unit_->GetProperty("settings.address"));
  EXPECT_EQ(L"", unit_->GetProperty("settings.dcAddress"));
}

TEST_F(ResolveRegistrationAddressTest, WithoutOptionOrUnitNothingChangesOrIsLogged) {
  unit_->SetProperty("settings.mode", L"by-token");
  {
    TestSupport::LogCapture log;
    ASSERT_FALSE(Run().IsSet());
    EXPECT_EQ(L"old", unit_->GetProperty("settings.address"));
    EXPECT_TRUE(log.Lines().empty());
  }
  options_->given["reg-address"] = L"dc.example";
  // A specification without the registration unit. The option is given this time, so the missing
  // unit alone is what makes the run do nothing.
  specification_ = std::make_shared<EnterpriseInstaller::MemorySpecification>();
  TestSupport::LogCapture log;
  EXPECT_FALSE(Run().IsSet());
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(ResolveRegistrationAddressTest, MissingModeIsTheSpecificationsError) {
  options_->given["reg-address"] = L"dc.example";
  EXPECT_EQ(0x624E81u, Run().GetCode());
  // The mode is read before anything is stored, so a run that fails for lack of it leaves the old
  // address as it was.
  EXPECT_EQ(L"old", unit_->GetProperty("settings.address"));
}

}  // namespace
