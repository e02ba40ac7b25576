// The product's wizard as a person uses it, over the sample set of a fresh
// machine: the real executor's steps on their workers, the wizard on the
// test's thread, driven by clicks, Enter and answered dialogs through the
// automation helper.

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "app/gui/wizard_roads.h"
#include "installer/framework/operations/operation_errors.h"
#include "installer/operations/builders/installation_operation_builders.h"
#include "support/file_text.h"
#include "support/message_pump.h"
#include "support/wizard/dialog_watcher.h"

namespace OrvaInstaller {
namespace {

using namespace Platform::Win32;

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
    // The first run's page, made with the wizard, not only one remade by a
    // change of language.
    EXPECT_TRUE(driver.Shows("label", L"The machine will appear in the web console shortly.")) << driver.Describe();
    EXPECT_EQ(InstalledSampleProducts(), 3);
    EXPECT_TRUE(TestSupport::PathExists(MachineHostPath(L"C:\\Logs\\AgentForWindows.msi.log")));

    // CLOSE of the finished wizard ends it without a question.
    WizardTest::DialogWatcher watcher;
    driver.ClickCommand(kCloseCommand);
    EXPECT_FALSE(Platform::IsWindowVisible(shown.window));
    EXPECT_EQ(watcher.Count(), 0u);
  });
}

// Keys as the wizard's modal loop hands them to the dialog.
bool PressKeyInDialog(Platform::HWND dialog, std::uint32_t virtualKey) {
  return Platform::IsDialogMessageW(dialog, {Platform::GetFocus(), WM_KEYDOWN, virtualKey, 0});
}

TEST_F(WizardRoads, TheShownPageHasTheKeyboardSoEnterInstallsAndTabMovesOn) {
  OnUiThread([&] {
    Shown shown(CreateOrvaWizardInputs(WizardRoadOptions()));
    PagesTest::WizardDriver& driver = shown.driver;
    PageInstall* page = shown.wizard.GetInstallPage();
    ASSERT_TRUE(driver.WaitForPage(page)) << driver.Describe();
    const Platform::HWND installButton = page->GetMainButton()->GetFocusWindow();
    ASSERT_NE(installButton, nullptr);
    EXPECT_EQ(Platform::GetFocus(), installButton) << "the default button holds the focus";

    // Tab goes on to another widget of the page.
    ASSERT_TRUE(PressKeyInDialog(shown.window, VK_TAB));
    WTLWidgets::Object* next = WTLWidgets::ObjectOfFocusWindow(Platform::GetFocus());
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, page->GetMainButton());
    EXPECT_TRUE(next->IsVisibleInTree());

    // Back on the button, Enter starts the installation.
    ASSERT_NE(Platform::SetFocus(installButton), nullptr);
    ASSERT_TRUE(PressKeyInDialog(shown.window, VK_RETURN));
    ASSERT_TRUE(driver.WaitForPage(shown.wizard.GetCompleted())) << driver.Describe();
    EXPECT_EQ(InstalledSampleProducts(), 3);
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
    ASSERT_TRUE(driver.WaitUntil([&] { return driver.IsEnabled(kCancelLinkCommand); })) << driver.Describe();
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
    const std::size_t pagesBefore = shown.wizard.GetPageArea()->GetChildren().size();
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
    EXPECT_TRUE(driver.Shows("label", L"Установите агент на компьютер с Microsoft SQL Server, который нужно защитить"))
        << "the product's text stayed in the former language";
    // Each page was replaced, none left behind (the waiting pages of the
    // settings pages included).
    EXPECT_EQ(shown.wizard.GetPageArea()->GetChildren().size(), pagesBefore);
    EXPECT_TRUE(driver.Shows("link", L"Изменить параметры установки"));
    driver.ClickCommand(kInstallCommand);
    ASSERT_TRUE(driver.WaitForPage(shown.wizard.GetCompleted())) << driver.Describe();
    EXPECT_EQ(InstalledSampleProducts(), 3);
  });
}

}  // namespace
}  // namespace OrvaInstaller
