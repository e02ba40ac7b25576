// "Register the machine" (kRegisterMachineCommand) on the Repair page of an
// installed agent in device-flow mode: the device-flow page for a
// registration alone, then the completed page as a registration's, whether
// the agent was registered or the registration was given up.

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "app/gui/device_flow_roads.h"
#include "support/wizard/dialog_watcher.h"
#include "ui/wizard/pages/install_page.h"

namespace OrvaInstaller {
namespace {

class RegisterMachineRoad : public DeviceFlowRoads {
 protected:
  // The agent installed by a wizard that registers by token.
  static void InstallByToken() {
    OnUiThread([] {
      Shown shown(CreateOrvaWizardInputs(SampleSetOptions(L"--reg-token=T --reg-address=https://cloud.test")));
      ASSERT_TRUE(shown.driver.WaitForPage(shown.wizard.GetInstallPage())) << shown.driver.Describe();
      shown.driver.ClickCommand(kInstallCommand);
      ASSERT_TRUE(shown.driver.WaitForPage(shown.wizard.GetCompleted())) << shown.driver.Describe();
    });
  }

  // From the Repair page through kRegisterMachineCommand to the device-flow
  // page holding a code.
  void RegisterFromTheRepairPage(Shown& shown) {
    PagesTest::WizardDriver& driver = shown.driver;
    ASSERT_TRUE(driver.WaitForPage(shown.wizard.GetRepairPage())) << driver.Describe();
    driver.ClickCommand(kRegisterMachineCommand);
    ASSERT_TRUE(WaitForCode(shown)) << driver.Describe();
    EXPECT_FALSE(driver.Shows("label", L"Almost done..."));
    EXPECT_TRUE(driver.Shows("label", L"Register the machine in the management server.")) << driver.Describe();
  }
};

TEST_F(RegisterMachineRoad, TheConfirmedCodeRegistersTheInstalledAgentAlone) {
  InstallByToken();
  if (HasFatalFailure()) return;
  const int runsBefore = tool_->Runs();
  std::string userCode;
  OnUiThread([&] {
    Shown shown(Inputs());
    RegisterFromTheRepairPage(shown);
    if (HasFatalFailure()) return;
    userCode = shown.wizard.GetRegistrationRoad().GetPage()->GetAuthorization().userCode;
    ASSERT_TRUE(shown.driver.WaitForPage(shown.wizard.GetCompleted())) << shown.driver.Describe();
    EXPECT_TRUE(shown.driver.Shows("label", L"The agent has been successfully registered in the management server."))
        << shown.driver.Describe();
    EXPECT_FALSE(shown.wizard.GetProgress()->IsVisible());
  });
  EXPECT_EQ(pacer_->ApproveStatus(), 200);
  ASSERT_EQ(tool_->Runs(), runsBefore + 1);
  EXPECT_EQ(tool_->Arguments()[5], "https://127.0.0.1");
  ExpectNoSecretsStored(userCode);
}

TEST_F(RegisterMachineRoad, AToolThatRefusesItsParametersEndsAsAnUnregisteredAgent) {
  InstallByToken();
  if (HasFatalFailure()) return;
  tool_->SetCodes({1});
  const int runsBefore = tool_->Runs();
  OnUiThread([&] {
    Shown shown(Inputs());
    WizardTest::DialogWatcher watcher;
    watcher.SetWizard(shown.window);
    // The message dialog's one button.
    std::thread answer = PagesTest::AnswerNextDialog(watcher, 0);
    RegisterFromTheRepairPage(shown);
    const bool completed = shown.driver.WaitForPage(shown.wizard.GetCompleted());
    answer.join();
    ASSERT_TRUE(completed) << shown.driver.Describe();
    EXPECT_EQ(watcher.Count(), 1u);
    EXPECT_TRUE(shown.driver.Shows("label", L"The agent was not registered.")) << shown.driver.Describe();
  });
  EXPECT_EQ(tool_->Runs(), runsBefore + 1);
}

}  // namespace
}  // namespace OrvaInstaller
