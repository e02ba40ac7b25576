#include <gtest/gtest.h>

#include "installer/operations/properties/msi_property_text.h"
#include "support/machine_fixture.h"
#include "support/msi_install_test_support.h"
#include "support/peers.h"

namespace {

using namespace EngineTest;
using EnterpriseInstaller::FormatMsiPropertiesText;
using EnterpriseInstaller::MsiProperties;

class PropertyTextEngineTest : public ::testing::Test {
 protected:
  void SetUp() override { ORVA_REQUIRE_PEER(PackageV1().problem); }
  void TearDown() override { Platform::MsiEnableLog(0, nullptr, 0); }

  TestMachine machine_;
};

// The installer engine reads the text as the properties it holds: a quote in
// a value adds no property, and the secrets stay out of its log.
TEST_F(PropertyTextEngineTest, EngineSeesEachValueWholeAndHidesTheSecrets) {
  const std::string log = machine_.Folder() + "/install.log";
  ASSERT_EQ(Platform::MsiEnableLog(0x1FDF, Wide(log).c_str(), 0), Platform::Win32::ERROR_SUCCESS);
  const MsiProperties properties{{L"ADDLOCAL", L"ALL", false},
                                 {L"CURRENT_LANGUAGE", L"en\" REBOOT=\"Force", false},
                                 {L"ESX_PASSWORD", L"pa\"ss wörd", true},
                                 {L"REGISTRATION_TOKEN", L"tok-98765", true}};
  // REBOOT=Force, had it slipped through, would ask for a restart (3010).
  ASSERT_EQ(Platform::MsiInstallProduct(Wide(V1()), FormatMsiPropertiesText(properties)),
            Platform::Win32::ERROR_SUCCESS);
  const std::string text = ReadFile(log);
  for (const char* line : {"Property(S): CURRENT_LANGUAGE = en\" REBOOT=\"Force", "Property(S): ESX_PASSWORD = *****",
                           "Property(S): REGISTRATION_TOKEN = *****"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line;
  }
  for (const char* secret : {"pa\"ss", "tok-98765"}) EXPECT_EQ(text.find(secret), std::string::npos) << secret;
}

}  // namespace
