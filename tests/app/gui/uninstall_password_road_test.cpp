// Modify of an installed agent protected against uninstallation, through the
// whole wizard: the preparation's check finds no password, so "Modify
// installed components" asks for it first. The agent's protection service is
// a stand-in on 127.0.0.1:6109 in the test's own network that knows one
// password; a wrong one stays on the page with its error, the right one
// goes on to the component page. The password reaches no file.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "app/files_holding.h"
#include "app/gui/wizard_roads.h"
#include "cloud/protection/password_hash.h"
#include "support/stand_in_server.h"
#include "ui/wizard/ids/command_ids.h"
#include "ui/wizard/pages/install_page.h"

namespace OrvaInstaller {
namespace {

constexpr char kUninstallStatusPath[] = "/api/vigilor/v2/uninstall-password-protection/status";
constexpr char kUninstallPassword[] = "Open-Sesame-Road-17";

class UninstallPasswordRoad : public WizardRoads {
 protected:
  void SetUp() override {
    ORVA_REQUIRE_PEER(TestSupport::EnterPrivateNetwork());
    WizardRoads::SetUp();
  }
  // The protection service, once the agent is installed.
  [[nodiscard]] TestSupport::PeerProblem ServeProtection() {
    return protection_.Start(
        [this](const TestSupport::Received& request) -> TestSupport::Reply {
          if (request.target == kUninstallStatusPath) return {200, R"({"passwordProtectionEnabled":true})"};
          ++passwordsAsked_;
          const bool right = request.body == "{\"passwordHash\":\"" +
                                                 AntiTamperProtection::CalculateHash(kUninstallPassword) + "\"}\n";
          return {200, right ? R"({"result":true})" : R"({"result":false})"};
        },
        false, 6109);
  }
  static bool ShowsText(PagesTest::WizardDriver& driver, const std::wstring& text) {
    for (const PagesTest::Widget& widget : driver.Visible()) {
      if (widget.text == text) return true;
    }
    return false;
  }

  std::atomic<int> passwordsAsked_{0};
  // After what its handler counts, so it stops before that goes.
  TestSupport::StandInServer protection_;
};

TEST_F(UninstallPasswordRoad, ModifyAsksForThePasswordAndOnlyTheRightOneReachesTheComponentPage) {
  InstallThroughTheWizard();
  ASSERT_EQ(InstalledSampleProducts(), 3);
  ORVA_REQUIRE_PEER(ServeProtection());
  OnUiThread([&] {
    Shown shown(CreateOrvaWizardInputs(WizardRoadOptions()));
    PagesTest::WizardDriver& driver = shown.driver;
    ASSERT_TRUE(driver.WaitForPage(shown.wizard.GetRepairPage())) << driver.Describe();
    driver.ClickCommand(kModifyCommand);
    ASSERT_TRUE(driver.WaitUntil([&] { return ShowsText(driver, L"Password required"); })) << driver.Describe();
    EXPECT_FALSE(shown.wizard.GetSettingsPages().components->IsVisible());

    driver.Type(kPasswordControl, L"Open-Sesame-Road-1");
    driver.ClickCommand(kSettingsDoneCommand);
    ASSERT_TRUE(driver.WaitUntil([&] { return ShowsText(driver, L"Password is incorrect."); })) << driver.Describe();
    EXPECT_FALSE(shown.wizard.GetSettingsPages().components->IsVisible());

    driver.Type(kPasswordControl, L"Open-Sesame-Road-17");
    driver.ClickCommand(kSettingsDoneCommand);
    ASSERT_TRUE(driver.WaitForPage(shown.wizard.GetSettingsPages().components)) << driver.Describe();
  });
  EXPECT_EQ(passwordsAsked_.load(), 2);
  EXPECT_EQ(TestSupport::FilesHolding(machine_.Machine().Root(), kUninstallPassword), std::vector<std::string>{})
      << "a file holds the password";
}

}  // namespace
}  // namespace OrvaInstaller
