// The product's wizard as a person uses it, over the sample set of a fresh
// machine: the real executor's steps on their workers, the wizard on the
// test's thread, driven by clicks, Enter and answered dialogs through the
// automation helper.

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <thread>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "app/command_line/builtin_options.h"
#include "app/gui/orva_wizard_inputs.h"
#include "app/log/log_directory.h"
#include "core/i18n/ui_language.h"
#include "files/zip/module_zip.h"
#include "installer/framework/operations/operation_errors.h"
#include "installer/operations/builders/installation_operation_builders.h"
#include "platform/files/drive_map.h"
#include "platform/msi/msi_install.h"
#include "platform/window/window_system_connect.h"
#include "support/file_text.h"
#include "support/sample_machine.h"
#include "support/scoped_environment.h"
#include "ui/wizard/pages/page_automation.h"
#include "ui/wizard/wizard_test_support.h"

namespace OrvaInstaller {
namespace {

using namespace Platform::Win32;

constexpr const wchar_t* kSampleProductCodes[] = {L"{8A1F3C52-6B0D-4E7A-9C31-2F5D7B8E4A01}",
                                                  L"{8A1F3C52-6B0D-4E7A-9C31-2F5D7B8E4B01}",
                                                  L"{8A1F3C52-6B0D-4E7A-9C31-2F5D7B8E4C01}"};

std::string WizardRoadHostPath(const std::wstring& windowsPath) {
  std::string host;
  EXPECT_TRUE(Platform::WindowsPathToHost(windowsPath, host));
  return host;
}

std::shared_ptr<OptionsProcessor> WizardRoadOptions() {
  // "cloud.test" resolves nowhere: registration by token asks no server.
  auto processor = CreateOptionsProcessor(std::wstring(L"--installation-files=") + TestSupport::kSampleSetupFolder +
                                          L" --reg-token=T --reg-address=https://cloud.test");
  processor->Add(std::make_shared<InstallerOptionsProvider>());
  return processor;
}

int InstalledSampleProducts() {
  int installed = 0;
  std::thread([&] {
    for (const wchar_t* code : kSampleProductCodes) {
      if (Platform::MsiQueryProductState(code) == INSTALLSTATE_DEFAULT) ++installed;
    }
  }).join();
  return installed;
}

// The MSI batch begins with an operation that holds it until it is
// cancelled, so a cancellation surely meets the batch.
class HeldMsiBatchExecutor : public InstallerLogicExecutor {
 public:
  explicit HeldMsiBatchExecutor(const ExecutorInputs& inputs) : InstallerLogicExecutor(inputs), logic_(inputs.run.logic) {}

  void Install(Progress* progress, OperationCallback* callback,
               std::shared_ptr<EnterpriseInstaller::Msi::MessagesCallback> messages,
               std::shared_ptr<EnterpriseInstaller::Msi::CancelHandler> cancelHandler) override {
    EnterpriseInstaller::OperationList operations{std::make_shared<Hold>(*this, *progress)};
    operations.splice(operations.end(),
                      CreateInstallMsiOperations(logic_, *progress, messages, cancelHandler, GetLogDirectory()));
    StartStep(callback, std::move(operations));
  }
  bool IsHeld() {
    std::lock_guard lock(mutex_);
    return held_;
  }

 private:
  class Hold : public EnterpriseInstaller::Operation {
   public:
    Hold(HeldMsiBatchExecutor& owner, Progress& progress) : owner_(owner), progress_(progress) {}
    std::string GetName() override { return "HoldOperation"; }
    void Execute(EnterpriseInstaller::OperationHandler&) override {
      // As a package's run does when it begins.
      progress_.SetStage(Progress::kStageInstalling, L"Installing the agent", 0);
      std::unique_lock lock(owner_.mutex_);
      owner_.held_ = true;
      owner_.changed_.notify_all();
      owner_.changed_.wait(lock, [this] { return cancelled_; });
      throw EnterpriseInstaller::MakeBatchCancelledError(COMMON_ERROR_LOCATION);
    }
    void Cancel() override {
      std::lock_guard lock(owner_.mutex_);
      cancelled_ = true;
      owner_.changed_.notify_all();
    }

   private:
    HeldMsiBatchExecutor& owner_;
    Progress& progress_;
    bool cancelled_ = false;
  };

  std::shared_ptr<InstallerLogicBase> logic_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool held_ = false;
};

class WizardRoads : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Files::InstallModuleZip(); }
  void SetUp() override {
    ORVA_REQUIRE_PEER(TestSupport::SampleSetProblem());
    ASSERT_TRUE(TestSupport::TrustSamplesCa());
    std::filesystem::create_directories(WizardRoadHostPath(L"C:\\Logs"));
    SetLogDirectory(L"C:\\Logs");
    Platform::ConnectWindowSystem();
  }
  void TearDown() override { Common::SetUILanguage("en"); }

  // Each wizard runs on a thread of its own, as on the program's main
  // thread, which has touched the machine before nothing else.
  static void OnUiThread(const std::function<void()>& body) { std::thread(body).join(); }

  // The wizard made and shown on this thread, driven by `driver`.
  struct Shown {
    explicit Shown(OrvaWizardInputs inputs) : wizard(std::move(inputs)), window(wizard.Create(nullptr)) {
      Platform::ShowWindow(window, SW_SHOW);
    }
    OrvaWizard wizard;
    Platform::HWND window;
    PagesTest::WizardDriver driver{wizard, window};
  };

  // A new installation from the Install page, to the completed page.
  static void InstallThroughTheWizard() {
    OnUiThread([] {
      Shown first(CreateOrvaWizardInputs(WizardRoadOptions()));
      ASSERT_TRUE(first.driver.WaitForPage(first.wizard.GetInstallPage())) << first.driver.Describe();
      first.driver.ClickCommand(kInstallCommand);
      ASSERT_TRUE(first.driver.WaitForPage(first.wizard.GetCompleted())) << first.driver.Describe();
    });
  }

  TestSupport::SampleMachine machine_;
  // The prerequisite is a program of its own and finds the machine this way.
  TestSupport::ScopedEnvironment root_{"ORVA_MACHINE_ROOT", machine_.Machine().Root()};
};

TEST_F(WizardRoads, ANewInstallationFromTheInstallPageReachesTheCompletedPage) {
  OnUiThread([&] {
    Shown shown(CreateOrvaWizardInputs(WizardRoadOptions()));
    PagesTest::WizardDriver& driver = shown.driver;
    ASSERT_TRUE(driver.WaitForPage(shown.wizard.GetInstallPage())) << driver.Describe();
    EXPECT_TRUE(driver.Shows("button", L"Install"));
    EXPECT_TRUE(driver.Shows("link", L"Customize installation settings"));
    EXPECT_FALSE(driver.Shows("link", L"Register the machine"));

    // With no setting in error the run starts at once.
    driver.ClickCommand(kInstallCommand);
    ASSERT_TRUE(driver.WaitUntil([&] { return shown.wizard.GetProgress()->IsVisible(); })) << driver.Describe();
    ASSERT_TRUE(driver.WaitForPage(shown.wizard.GetCompleted())) << driver.Describe();
    EXPECT_TRUE(driver.Shows("label", L"The installation was successful.")) << "the completed page's title";
    EXPECT_EQ(InstalledSampleProducts(), 3);
    EXPECT_TRUE(TestSupport::PathExists(WizardRoadHostPath(L"C:\\Logs\\AgentForWindows.msi.log")));

    // CLOSE of the finished wizard ends it without a question.
    WizardTest::DialogWatcher watcher;
    driver.ClickCommand(kCloseCommand);
    EXPECT_FALSE(Platform::IsWindowVisible(shown.window));
    EXPECT_EQ(watcher.Count(), 0u);
  });
}

TEST_F(WizardRoads, TheFirstPageFollowsWhatTheMachineHolds) {
  InstallThroughTheWizard();
  ASSERT_EQ(InstalledSampleProducts(), 3);
  // Installed: the Repair page, which closes without a question.
  OnUiThread([&] {
    Shown second(CreateOrvaWizardInputs(WizardRoadOptions()));
    PagesTest::WizardDriver& driver = second.driver;
    ASSERT_TRUE(driver.WaitForPage(second.wizard.GetRepairPage())) << driver.Describe();
    EXPECT_TRUE(driver.Shows("button", L"Repair"));
    EXPECT_TRUE(driver.Shows("link", L"Modify installed components"));
    // Registration by token: no device flow, so no registration link.
    EXPECT_FALSE(driver.Shows("link", L"Register the machine"));
    WizardTest::DialogWatcher watcher;
    driver.ClickCommand(kCloseCommand);
    EXPECT_FALSE(Platform::IsWindowVisible(second.window));
    EXPECT_EQ(watcher.Count(), 0u);
  });
  EXPECT_EQ(InstalledSampleProducts(), 3);
}

TEST_F(WizardRoads, RepairFromTheRepairPageKeepsEveryProductInstalled) {
  InstallThroughTheWizard();
  ASSERT_EQ(InstalledSampleProducts(), 3);
  OnUiThread([&] {
    Shown second(CreateOrvaWizardInputs(WizardRoadOptions()));
    PagesTest::WizardDriver& driver = second.driver;
    ASSERT_TRUE(driver.WaitForPage(second.wizard.GetRepairPage())) << driver.Describe();
    driver.ClickCommand(kInstallCommand);
    ASSERT_TRUE(driver.WaitForPage(second.wizard.GetCompleted())) << driver.Describe();
    EXPECT_TRUE(driver.Shows("label", L"The installation was successfully repaired.")) << driver.Describe();
  });
  EXPECT_EQ(InstalledSampleProducts(), 3);
}

TEST_F(WizardRoads, CancellingDuringTheMsiBatchLeavesNothingInstalled) {
  OnUiThread([&] {
    std::shared_ptr<HeldMsiBatchExecutor> executor;
    Shown shown(CreateOrvaWizardInputs(WizardRoadOptions(), [&](ExecutorInputs inputs) {
      executor = std::make_shared<HeldMsiBatchExecutor>(inputs);
      return executor;
    }));
    PagesTest::WizardDriver& driver = shown.driver;
    ASSERT_TRUE(driver.WaitForPage(shown.wizard.GetInstallPage())) << driver.Describe();
    driver.ClickCommand(kInstallCommand);
    // The held batch is the MSI one: everything before it has run.
    ASSERT_TRUE(driver.WaitUntil([&] { return executor->IsHeld(); })) << driver.Describe();

    WizardTest::DialogWatcher watcher;
    watcher.SetWizard(shown.window);
    // The link shows once the run may be cancelled.
    ASSERT_TRUE(driver.WaitUntil([&] {
      for (const PagesTest::Widget& widget : driver.Visible()) {
        if (widget.id == kCancelLinkCommand && widget.enabled) return true;
      }
      return false;
    })) << driver.Describe();
    std::thread answer = PagesTest::AnswerNextDialog(watcher, 0);  // YES: cancel the installation
    driver.ClickCommand(kCancelLinkCommand);
    answer.join();
    ASSERT_TRUE(driver.WaitForPage(shown.wizard.GetError())) << driver.Describe();
    EXPECT_TRUE(driver.Shows("text", L"Installation has been canceled by user."));
    EXPECT_EQ(InstalledSampleProducts(), 0);
  });
}

TEST_F(WizardRoads, ChangingTheLanguageRebuildsThePagesAndPreparesAgain) {
  OnUiThread([&] {
    Shown shown(CreateOrvaWizardInputs(WizardRoadOptions()));
    PagesTest::WizardDriver& driver = shown.driver;
    ASSERT_TRUE(driver.WaitForPage(shown.wizard.GetInstallPage())) << driver.Describe();
    const PageInstall* before = shown.wizard.GetInstallPage();
    driver.ClickCommand(kLanguageLinkCommand);
    ASSERT_TRUE(driver.Shows("link", L"Русский"));
    PagesTest::Widget russian{};
    for (const PagesTest::Widget& widget : driver.Visible()) {
      if (widget.text == L"Русский") russian = widget;
    }
    ASSERT_TRUE(Platform::InjectMouse(shown.window, WM_LBUTTONDOWN, russian.x + 4, russian.y + russian.height / 2));
    ASSERT_TRUE(Platform::InjectMouse(shown.window, WM_LBUTTONUP, russian.x + 4, russian.y + russian.height / 2));
    TestSupport::PumpQueuedMessages();
    driver.ClickCommand(kLanguagePageDoneCommand);

    // New pages in the new language, after the preparation ran again.
    ASSERT_TRUE(driver.WaitUntil([&] {
      return shown.wizard.GetInstallPage() != before && shown.wizard.GetInstallPage()->IsVisible();
    }));
    EXPECT_TRUE(driver.Shows("button", L"Установить"));
    EXPECT_TRUE(driver.Shows("link", L"Изменить параметры установки"));
    driver.ClickCommand(kInstallCommand);
    ASSERT_TRUE(driver.WaitForPage(shown.wizard.GetCompleted())) << driver.Describe();
    EXPECT_EQ(InstalledSampleProducts(), 3);
  });
}

}  // namespace
}  // namespace OrvaInstaller
