// The device-flow registration after a fresh installation and with
// "register-only", through the whole wizard.

#include "app/gui/device_flow_roads.h"
#include "support/wizard/dialog_watcher.h"

#include <gtest/gtest.h>

#include <thread>


namespace OrvaInstaller {
namespace {

// The lambda drives the wizard from the Install page to the completed page. What the pacer and the
// tool recorded is checked after it returns. A fatal assertion inside leaves only the lambda, so
// the checks below it still run.
TEST_F(DeviceFlowRoads, AFreshInstallationRegistersThroughTheConfirmedCodeBeforeTheCompletedPage) {
  // Declared outside the lambda because the wizard is gone when the stored data is searched for
  // the code.
  std::string userCode;
  OnUiThread([&] {
    Shown shown(Inputs());
    PagesTest::WizardDriver& driver = shown.driver;
    ASSERT_TRUE(driver.WaitForPage(shown.wizard.GetInstallPage())) << driver.Describe();
    driver.ClickCommand(kInstallCommand);
    ASSERT_TRUE(WaitForCode(shown)) << driver.Describe();
    userCode = shown.wizard.GetRegistrationRoad().GetPage()->GetAuthorization().userCode;
    EXPECT_TRUE(driver.Shows("label", L"Almost done..."));
    ASSERT_TRUE(driver.WaitForPage(shown.wizard.GetCompleted())) << driver.Describe();
    EXPECT_TRUE(driver.Shows("label", L"The installation was successful.")) << driver.Describe();
  });
  EXPECT_EQ(pacer_->ApproveStatus(), 200);
  ASSERT_EQ(tool_->Runs(), 1);
  const std::vector<std::string> arguments = tool_->Arguments();
  // Fatal, because indices 5 and 7 are read below and a shorter list would be read past its end.
  ASSERT_EQ(arguments.size(), 9u);
  EXPECT_EQ(arguments[5], "https://127.0.0.1");
  EXPECT_FALSE(arguments[7].empty());
  EXPECT_EQ(tool_->WorkingFolder(), tool_->HostFolder());
  ExpectNoSecretsStored(userCode);
}

TEST_F(DeviceFlowRoads, RegisterOnlyOpensTheDeviceFlowPageAndNoInstallationPage) {
  std::string userCode;
  OnUiThread([&] {
    Shown shown(Inputs(L" --register-only"));
    PagesTest::WizardDriver& driver = shown.driver;
    bool installationPageShown = false;
    // The flag latches: a page seen visible in one poll still counts after it is hidden again.
    auto watchInstallationPages = [&] {
      // The casts give the braced list one element type; pointers to different page classes would
      // not let the loop deduce it.
      for (const WizardPage* page : {static_cast<const WizardPage*>(shown.wizard.GetInstallPage()),
                                     static_cast<const WizardPage*>(shown.wizard.GetUpdatePage()),
                                     static_cast<const WizardPage*>(shown.wizard.GetRepairPage())}) {
        installationPageShown = installationPageShown || (page != nullptr && page->IsVisible());
      }
    };
    // Sampling comes before the exit condition, so the poll that ends the wait is sampled too.
    ASSERT_TRUE(driver.WaitUntil([&] {
      watchInstallationPages();
      return shown.wizard.GetRegistrationRoad().GetPage()->IsVisible();
    })) << driver.Describe();
    EXPECT_FALSE(driver.Shows("label", L"Almost done..."));
    EXPECT_TRUE(driver.Shows("label", L"Register the machine in the management server."));
    ASSERT_TRUE(WaitForCode(shown));
    userCode = shown.wizard.GetRegistrationRoad().GetPage()->GetAuthorization().userCode;
    ASSERT_TRUE(driver.WaitUntil([&] {
      watchInstallationPages();
      return shown.wizard.GetCompleted()->IsVisible();
    })) << driver.Describe();
    EXPECT_FALSE(installationPageShown);
    EXPECT_TRUE(driver.Shows("label", L"The agent has been successfully registered in the management server."))
        << driver.Describe();
  });
  EXPECT_EQ(tool_->Runs(), 1);
  ExpectNoSecretsStored(userCode);
}

// The page's TLS is the wizard's: its CA source, here a bundle that did not
// sign the server, and its options, whose "skip-https-cert-verification"
// turns verification off.
std::function<std::string()> AnotherCa() {
  // The bundle is fetched when the source is called, not when the inputs are filled in.
  return [] { return NetTest::TestCa::Get().OtherPem(); };
}

TEST_F(DeviceFlowRoads, ThePageRefusesAServerTheWizardsCaSourceDoesNotTrust) {
  OnUiThread([&] {
    OrvaWizardInputs inputs = Inputs(L" --register-only");
    // Set before the inputs are moved into the wizard below.
    inputs.caBundle = AnotherCa();
    Shown shown(std::move(inputs));
    WizardTest::DialogWatcher watcher;
    watcher.SetWizard(shown.window);
    // Skip, the retry dialog's third tab stop.
    std::thread answer = PagesTest::AnswerNextDialog(watcher, 2);
    // The result is kept and asserted only after the join: a failed assertion here would return
    // with the thread still joinable, and destroying such a thread terminates the process.
    const bool completed = shown.driver.WaitForPage(shown.wizard.GetCompleted());
    answer.join();
    ASSERT_TRUE(completed) << shown.driver.Describe();
    // Exactly one dialog: after Skip the wizard goes on to the completed page without asking
    // again.
    EXPECT_EQ(watcher.Count(), 1u);
    EXPECT_TRUE(shown.driver.Shows("label", L"The agent was not registered.")) << shown.driver.Describe();
  });
  EXPECT_EQ(tool_->Runs(), 0);
}

TEST_F(DeviceFlowRoads, TheWizardsOptionsTurnTheVerificationOff) {
  OnUiThread([&] {
    OrvaWizardInputs inputs = Inputs(L" --register-only --skip-https-cert-verification");
    // The same bundle that makes the page refuse the server in the test above, so a code can
    // arrive here only because the option is honoured.
    inputs.caBundle = AnotherCa();
    Shown shown(std::move(inputs));
    ASSERT_TRUE(WaitForCode(shown)) << shown.driver.Describe();
    ASSERT_TRUE(shown.driver.WaitForPage(shown.wizard.GetCompleted())) << shown.driver.Describe();
    EXPECT_TRUE(shown.driver.Shows("label", L"The agent has been successfully registered in the management server."))
        << shown.driver.Describe();
  });
  EXPECT_EQ(tool_->Runs(), 1);
}

}  // namespace
}  // namespace OrvaInstaller
