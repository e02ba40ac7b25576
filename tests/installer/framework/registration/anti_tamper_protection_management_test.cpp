/*
 * Checks that the anti-tamper password is kept in the "product" unit of the specification, that
 * the last check error is kept by the management object, and that its constructor refuses a
 * specification it cannot work with.
 */
#include "installer/framework/registration/anti_tamper_protection_management.h"

#include <gtest/gtest.h>

#include "installer/framework/services_test_support.h"

namespace OrvaInstaller {
namespace {

TEST(AntiTamperProtectionManagement, KeepsThePasswordInTheProductUnit) {
  auto specification = ServicesTest::MakeSpecification({{{"id", L"product"}}});
  AntiTamperProtectionManagementImpl management(specification);
  EXPECT_EQ(management.GetPassword(), L"");
  management.SetPassword(L"p\"w;d");
  EXPECT_EQ(specification->Get(L"product")->GetProperty("settings.antiTamperPassword"), L"p\"w;d");
  EXPECT_EQ(management.GetPassword(), L"p\"w;d");
  EXPECT_FALSE(management.GetCheckError().IsSet());
  management.SetCheckError(Common::Error(COMMON_ERROR_LOCATION, 0x627539, L"Canceled"));
  EXPECT_EQ(management.GetCheckError().GetCode(), 0x627539u);
}

TEST(AntiTamperProtectionManagement, NeedsTheProductUnit) {
  EXPECT_EQ(ServicesTest::CodeOf([] { AntiTamperProtectionManagementImpl m(ServicesTest::MakeSpecification({})); }),
            0x624E82u);
  // A null specification has its own code, 0x624E20, so it can be told apart from one that merely
  // lacks the unit, 0x624E82.
  EXPECT_EQ(ServicesTest::CodeOf([] { AntiTamperProtectionManagementImpl m(nullptr); }), 0x624E20u);
}

}  // namespace
}  // namespace OrvaInstaller
