// A fresh installation in device-flow mode whose packages need a restart:
// the registration waits for it. CLOSE of the completed page leaves the
// registration-only run in RunOnce and asks the machine for the restart
// (which it records); the program started as RunOnce says then opens the
// device-flow page and ends on the completed page with the agent registered.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/gui/device_flow_roads.h"
#include "core/registry/registry_functions.h"
#include "installer/framework/reboot/reboot.h"
#include "support/wizard/flow_operations.h"
#include "ui/widgets/chrome/window_buttons.h"

namespace OrvaInstaller {
namespace {

constexpr wchar_t kDeferredRunOnceKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
constexpr wchar_t kDeferredRunOnceValue[] = L"Quorbel installer";

// The packages' step ends as a package that needs a restart makes it end.
class RestartingPackagesExecutor : public InstallerLogicExecutor {
 public:
  using InstallerLogicExecutor::InstallerLogicExecutor;
  void Install(Progress*, OperationCallback* callback, std::shared_ptr<EnterpriseInstaller::Msi::MessagesCallback>,
               std::shared_ptr<EnterpriseInstaller::Msi::CancelHandler>) override {
    StartStep(callback, {std::make_shared<FlowTest::NeedsRestartOperation>()});
  }
};

std::wstring DeferredRunOnceLine() {
  std::wstring line;
  std::thread([&] {
    Common::RegistryReadValue(Platform::HKEY_LOCAL_MACHINE, kDeferredRunOnceKey, kDeferredRunOnceValue, line);
  }).join();
  return line;
}

class DeferredRegistrationRoad : public DeviceFlowRoads {};

TEST_F(DeferredRegistrationRoad, ARestartDefersTheRegistrationToTheRunOnceRunWhichRegisters) {
  OnUiThread([&] {
    OrvaWizardInputs inputs = CreateOrvaWizardInputs(DeviceFlowRoadOptions(), [](ExecutorInputs executorInputs) {
      return std::make_shared<RestartingPackagesExecutor>(std::move(executorInputs));
    });
    inputs.registrationPacer = pacer_;
    Shown shown(std::move(inputs));
    PagesTest::WizardDriver& driver = shown.driver;
    ASSERT_TRUE(driver.WaitForPage(shown.wizard.GetInstallPage())) << driver.Describe();
    driver.ClickCommand(kInstallCommand);
    ASSERT_TRUE(driver.WaitForPage(shown.wizard.GetCompleted())) << driver.Describe();
    EXPECT_TRUE(driver.Shows("label", L"A machine restart is required to register the agent and complete the installation."))
        << driver.Describe();
    EXPECT_FALSE(driver.Shows("label", L"The machine will appear in the web console shortly."));
    // The restart box is ticked: CLOSE restarts.
    driver.ClickCommand(kCloseCommand);
    EXPECT_FALSE(Platform::IsWindowVisible(shown.window));
  });
  EXPECT_EQ(tool_->Runs(), 0) << "no registration before the restart";
  const std::vector<Platform::RebootRequest> reboots = Platform::GetRebootRequests();
  ASSERT_EQ(reboots.size(), 1u);
  EXPECT_TRUE(reboots[0].reboot);
  const std::wstring program = EnterpriseInstaller::GetOwnProgramPath();
  const std::wstring runOnceArguments = L"--register-only --registration=device-flow --reg-address=https://127.0.0.1";
  ASSERT_EQ(DeferredRunOnceLine(), L"cmd /c \"start \"\" \"" + program + L"\" " + runOnceArguments + L"\"");

  // After the restart: the program with the line's arguments (and the
  // installation files, which the program carries with it).
  std::string userCode;
  OnUiThread([&] {
    OrvaWizardInputs inputs = CreateOrvaWizardInputs(SampleSetOptions(runOnceArguments));
    inputs.registrationPacer = pacer_;
    Shown shown(std::move(inputs));
    PagesTest::WizardDriver& driver = shown.driver;
    ASSERT_TRUE(WaitForCode(shown)) << driver.Describe();
    userCode = shown.wizard.GetRegistrationRoad().GetPage()->GetAuthorization().userCode;
    EXPECT_TRUE(driver.Shows("label", L"Register the machine in the management server.")) << driver.Describe();
    ASSERT_TRUE(driver.WaitForPage(shown.wizard.GetCompleted())) << driver.Describe();
    EXPECT_TRUE(driver.Shows("label", L"The agent has been successfully registered in the management server."))
        << driver.Describe();
  });
  EXPECT_EQ(pacer_->ApproveStatus(), 200);
  ASSERT_EQ(tool_->Runs(), 1);
  EXPECT_EQ(tool_->Arguments()[5], "https://127.0.0.1");
  ExpectNoSecretsStored(userCode);
}

}  // namespace
}  // namespace OrvaInstaller
