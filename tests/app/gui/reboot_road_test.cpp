// The restart road through the product's wizard over the sample set of a
// fresh machine: a prerequisite that needs a restart asks for it; RESTART
// saves the run, leaves its continuation in RunOnce and asks the machine for
// the restart; the program started as RunOnce says then finishes the
// installation. The machine records restarts instead of doing them.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/gui/orva_wizard_inputs.h"
#include "app/gui/wizard_roads.h"
#include "app/installer_options.h"
#include "installer/framework/reboot/reboot.h"
#include "platform/machine/reboot.h"
#include "platform/msi/msi_install.h"
#include "platform/registry/registry.h"
#include "support/file_text.h"
#include "support/wizard/dialog_watcher.h"
#include "support/wizard/flow_operations.h"

namespace OrvaInstaller {
namespace {

using namespace Platform::Win32;

constexpr wchar_t kRunOnceKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
constexpr wchar_t kRunOnceName[] = L"Tarnwell Agent for SQL Server Setup";
constexpr wchar_t kSampleAgentCode[] = L"{8A1F3C52-6B0D-4E7A-9C31-2F5D7B8E4A01}";
// The restart question's buttons, in tab order.
constexpr int kRestartButton = 0;
constexpr int kCancelButton = 1;
constexpr wchar_t kToken[] = L"tok-road-before-restart";

// The machine is read from a thread that has touched no other machine state.
bool SampleAgentInstalled() {
  bool installed = false;
  std::thread([&] { installed = Platform::MsiQueryProductState(kSampleAgentCode) == INSTALLSTATE_DEFAULT; }).join();
  return installed;
}

// The continuation the run left in RunOnce; empty when there is none.
std::wstring RunOnceCommand() {
  Platform::HKEY key = nullptr;
  if (Platform::RegOpenKeyEx(Platform::HKEY_CURRENT_USER, kRunOnceKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
  std::vector<std::uint8_t> data(4096);
  std::uint32_t size = static_cast<std::uint32_t>(data.size()), type = 0;
  const auto status = Platform::RegQueryValueEx(key, kRunOnceName, nullptr, &type, data.data(), &size);
  Platform::RegCloseKey(key);
  if (status != ERROR_SUCCESS || type != REG_SZ) return {};
  std::wstring value;
  for (std::uint32_t at = 0; at + 1 < size; at += 2) value.push_back(static_cast<wchar_t>(data[at] | data[at + 1] << 8));
  while (!value.empty() && value.back() == L'\0') value.pop_back();
  return value;
}

// The prerequisites step ends as a prerequisite that needs a restart makes it
// end; every other step is the product's.
class RestartingPrerequisitesExecutor : public InstallerLogicExecutor {
 public:
  using InstallerLogicExecutor::InstallerLogicExecutor;
  void InstallPrerequisites(Progress*, OperationCallback* callback) override {
    StartStep(callback, {std::make_shared<FlowTest::NeedsRestartOperation>()});
  }
};

class RebootRoad : public WizardRoads {
 protected:
  using Drive = std::function<void(OrvaWizard&, Platform::HWND, PagesTest::WizardDriver&)>;

  static void RunWizard(OrvaWizardInputs inputs, const Drive& drive) {
    OnUiThread([&] {
      Shown shown(std::move(inputs));
      drive(shown.wizard, shown.window, shown.driver);
    });
  }

  // From the Install page to the restart question, answered with the button;
  // `after` then drives on.
  static void InstallAndAnswerTheRestartQuestion(int button, const Drive& after) {
    const std::wstring commandLine = std::wstring(L"--installation-files=") + TestSupport::kSampleSetupFolder +
                                     L" --reg-token=" + kToken + L" --reg-address=https://cloud.test";
    auto inputs = CreateOrvaWizardInputs(InstallerOptions(commandLine), [](ExecutorInputs executorInputs) {
      return std::make_shared<RestartingPrerequisitesExecutor>(std::move(executorInputs));
    });
    RunWizard(std::move(inputs), [&](OrvaWizard& wizard, Platform::HWND window, PagesTest::WizardDriver& driver) {
      ASSERT_TRUE(driver.WaitForPage(wizard.GetInstallPage())) << driver.Describe();
      WizardTest::DialogWatcher watcher;
      watcher.SetWizard(window);
      std::thread answer = PagesTest::AnswerNextDialog(watcher, button);
      driver.ClickCommand(kInstallCommand);
      const bool asked = driver.WaitUntil([&] { return watcher.Count() > 0; });
      answer.join();
      ASSERT_TRUE(asked) << driver.Describe();
      after(wizard, window, driver);
    });
  }

  static void Ends(OrvaWizard&, Platform::HWND window, PagesTest::WizardDriver& driver) {
    ASSERT_TRUE(driver.WaitUntil([&] { return !Platform::IsWindowVisible(window); })) << driver.Describe();
  }
};

TEST_F(RebootRoad, RestartSavesTheRunAndTheRunOnceCommandFinishesIt) {
  // The restart was asked for: the wizard ends.
  InstallAndAnswerTheRestartQuestion(kRestartButton, Ends);

  const std::vector<Platform::RebootRequest> reboots = Platform::GetRebootRequests();
  ASSERT_EQ(reboots.size(), 1u);
  EXPECT_TRUE(reboots[0].reboot);
  EXPECT_EQ(reboots[0].result, 0u);
  const std::string saved = TestSupport::ReadFile(MachineHostPath(L"C:\\Logs\\config.xml"));
  EXPECT_NE(saved.find("<installer"), std::string::npos);
  EXPECT_EQ(saved.find("tok-road-before-restart"), std::string::npos) << "the token is hidden and not saved";
  const std::wstring program = L"\"" + EnterpriseInstaller::GetOwnProgramPath() + L"\" ";
  const std::wstring command = RunOnceCommand();
  ASSERT_EQ(command, program + L"--continue --configuration-file=\"C:\\Logs\\config.xml\" --language=en");
  EXPECT_FALSE(SampleAgentInstalled());

  // After the restart: the program with the arguments RunOnce holds, and the
  // token again, since it was not saved.
  const std::wstring arguments = command.substr(program.size()) + L" --reg-token=" + kToken;
  RunWizard(CreateOrvaWizardInputs(InstallerOptions(arguments)),
            [](OrvaWizard& wizard, Platform::HWND, PagesTest::WizardDriver& driver) {
              // A resumed run goes on without a first page.
              ASSERT_TRUE(driver.WaitForPage(wizard.GetCompleted())) << driver.Describe();
              EXPECT_FALSE(wizard.GetInstallPage()->IsVisible());
              EXPECT_TRUE(driver.Shows("label", L"The installation was successful.")) << driver.Describe();
            });
  EXPECT_TRUE(SampleAgentInstalled());
}

TEST_F(RebootRoad, CancellingTheRestartQuestionEndsTheWizardWithoutARestart) {
  InstallAndAnswerTheRestartQuestion(kCancelButton, Ends);
  EXPECT_TRUE(Platform::GetRebootRequests().empty());
  EXPECT_EQ(RunOnceCommand(), L"");
  EXPECT_FALSE(TestSupport::PathExists(MachineHostPath(L"C:\\Logs\\config.xml")));
  EXPECT_FALSE(SampleAgentInstalled());
}

}  // namespace
}  // namespace OrvaInstaller
