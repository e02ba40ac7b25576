// The enhanced-security page in the running wizard after a device-flow
// registration: with enhanced security on at the agent's management service
// (a stand-in behind the real client), a fresh installation's registered
// agent asks for the password, which the service sets; Skip goes on without
// one; with enhanced security off the completed page follows at once. No
// password, token or code reaches a file of the machine.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "agent/stand_in/agent_fixture.h"
#include "app/gui/device_flow_roads.h"
#include "app/gui/management_first.h"
#include "support/stand_in_server.h"
#include "ui/wizard/ids/command_ids.h"

namespace OrvaInstaller {
namespace {

constexpr wchar_t kPassword[] = L"Correct-Horse-Battery-9";

class SecurityRoad : protected ManagementFirst, public DeviceFlowRoads {
 protected:
  void SetUp() override {
    ORVA_REQUIRE_PEER(network);
    DeviceFlowRoads::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ORVA_REQUIRE_PEER(management.Start());
  }

  // The sample machine's environment names the agent's home again.
  AgentTest::ScopedWindowsVariable agentHome_{L"TOLVYN_HOME", management.AgentHomeFolder().c_str()};

  // From the Install page through the confirmed code to what follows the
  // registration; the user code.
  std::string InstallAndRegister(Shown& shown) {
    PagesTest::WizardDriver& driver = shown.driver;
    EXPECT_TRUE(driver.WaitForPage(shown.wizard.GetInstallPage())) << driver.Describe();
    driver.ClickCommand(kInstallCommand);
    EXPECT_TRUE(WaitForCode(shown)) << driver.Describe();
    return shown.wizard.GetRegistrationRoad().GetPage()->GetAuthorization().userCode;
  }
  bool WaitForEnhancedSecurityPage(Shown& shown) {
    return shown.driver.WaitUntil([&] {
      return shown.driver.Shows("label", L"Enhanced security mode") || shown.wizard.GetCompleted()->IsVisible();
    }) && !shown.wizard.GetCompleted()->IsVisible();
  }
  void ExpectStoredNowhere(const std::string& secret) {
    EXPECT_EQ(TestSupport::FilesHolding(machine_.Machine().Root(), secret, tool_->HostFolder()),
              std::vector<std::string>{})
        << "a file holds a secret";
  }
};

TEST_F(SecurityRoad, TheRegisteredAgentAsksForThePasswordWhichDoneSetsAtTheService) {
  std::string userCode;
  OnUiThread([&] {
    Shown shown(Inputs());
    PagesTest::WizardDriver& driver = shown.driver;
    userCode = InstallAndRegister(shown);
    ASSERT_TRUE(WaitForEnhancedSecurityPage(shown)) << driver.Describe();
    EXPECT_EQ(tool_->Runs(), 1) << "registered first";
    driver.Type(kPasswordControl, kPassword);
    // Done waits for the service's answer on the password.
    ASSERT_TRUE(driver.WaitUntil([&] { return driver.IsEnabled(kEnhancedSecurityDoneCommand); }))
        << driver.Describe();
    driver.ClickCommand(kEnhancedSecurityDoneCommand);
    ASSERT_TRUE(driver.WaitForPage(shown.wizard.GetCompleted())) << driver.Describe();
    EXPECT_TRUE(driver.Shows("label", L"The installation was successful.")) << driver.Describe();
  });
  EXPECT_EQ(management.Set(), std::vector<std::string>{"Correct-Horse-Battery-9"});
  ExpectNoSecretsStored(userCode);
  ExpectStoredNowhere("Correct-Horse-Battery-9");
}

TEST_F(SecurityRoad, SkipGoesOnToTheCompletedPageWithoutAPassword) {
  OnUiThread([&] {
    Shown shown(Inputs());
    InstallAndRegister(shown);
    ASSERT_TRUE(WaitForEnhancedSecurityPage(shown)) << shown.driver.Describe();
    shown.driver.ClickCommand(kEnhancedSecuritySkipCommand);
    ASSERT_TRUE(shown.driver.WaitForPage(shown.wizard.GetCompleted())) << shown.driver.Describe();
  });
  EXPECT_EQ(management.Set(), std::vector<std::string>{});
}

TEST_F(SecurityRoad, WithEnhancedSecurityOffTheRegistrationEndsOnTheCompletedPage) {
  management.SetEnabled(false);
  OnUiThread([&] {
    Shown shown(Inputs());
    InstallAndRegister(shown);
    ASSERT_TRUE(shown.driver.WaitForPage(shown.wizard.GetCompleted())) << shown.driver.Describe();
    EXPECT_FALSE(shown.driver.Shows("label", L"Enhanced security mode"));
  });
  EXPECT_EQ(tool_->Runs(), 1);
}

}  // namespace
}  // namespace OrvaInstaller
