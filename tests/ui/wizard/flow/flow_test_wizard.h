#pragma once
// The installation flow with thin pages of the tests' own and an executor
// that runs every step as an empty batch on a real worker (the launch
// conditions may report an issue first), recording the steps in order.

#include <memory>
#include <string>
#include <vector>

#include "../frame/test_wizard.h"
#include "installer/domain/retry/retry_policies.h"
#include "installer/framework/logic/installer_logic.h"
#include "installer/framework/operations/progress_callback.h"
#include "ui/wizard/flow/installation_wizard_base.h"

namespace FlowTest {

using OrvaInstaller::InstallerLogicExecutorBase;
using OrvaInstaller::OperationCallback;

class RecordingExecutor : public InstallerLogicExecutorBase {
 public:
  using InstallerLogicExecutorBase::InstallerLogicExecutorBase;
  std::vector<std::string> steps;
  std::vector<std::string> controls;

  void InitializeInstallation(OperationCallback* c, Progress*, Retry) override { Step("Initialize", c); }
  void CheckInternetConnection(OperationCallback* c, Retry) override { Step("Internet", c); }
  void CheckWmiService(OperationCallback* c, Retry) override { Step("Wmi", c); }
  void PrepareInstallation(OperationCallback* c, Consumer) override { Step("PrepareLocal", c); }
  void PrepareMstGeneration(OperationCallback* c) override { Step("PrepareMst", c); }
  void PrepareInstallationFiles(Progress*, OperationCallback* c) override { Step("InstallationFiles", c); }
  void InstallPrerequisites(Progress*, OperationCallback* c) override { Step("Prerequisites", c); }
  void Install(Progress*, OperationCallback* c, std::shared_ptr<EnterpriseInstaller::Msi::MessagesCallback>,
               std::shared_ptr<EnterpriseInstaller::Msi::CancelHandler>) override {
    Step("Install", c);
  }
  void GenerateMst(Progress*, OperationCallback* c) override { Step("GenerateMst", c); }
  void RebootToContinue(OperationCallback* c) override { Step("Reboot", c); }
  void Suspend() override {
    controls.push_back("suspend");
    InstallerLogicExecutorBase::Suspend();
  }
  void Resume() override {
    controls.push_back("resume");
    InstallerLogicExecutorBase::Resume();
  }
  void Cancel() override {
    controls.push_back("cancel");
    InstallerLogicExecutorBase::Cancel();
  }
  // The step that is held back: it starts no batch, so it runs until cancelled.
  std::string holdAt;
  OperationCallback* held = nullptr;

 protected:
  void AddMstOperations(EnterpriseInstaller::OperationList&) override {}
  void AddProductOperations(EnterpriseInstaller::OperationList&) override {}
  void StartStep(OperationCallback* callback, EnterpriseInstaller::OperationList operations) override {
    if (!operations.empty() && operations.front()->GetName() == "CheckLaunchConditionsOperation") {
      steps.push_back("LaunchConditions");
    }
    InstallerLogicExecutorBase::StartStep(callback, {});
  }

 private:
  void Step(const char* name, OperationCallback* callback) {
    steps.push_back(name);
    if (holdAt == name) {
      held = callback;
      return;
    }
    InstallerLogicExecutorBase::StartStep(callback, {});
  }
};

struct FlowCommandLine : OrvaInstaller::InstallationCommandLine {
  std::vector<std::wstring> options;
  bool optionIssues = false;
  bool HasOption(const std::wstring& name) const override {
    for (const auto& option : options) {
      if (option == name) return true;
    }
    return false;
  }
  bool HasOptionIssues() const override { return optionIssues; }
};

class IssuesPage : public OrvaInstaller::PreparationIssuesPage {
 public:
  using PreparationIssuesPage::PreparationIssuesPage;
  void SetNextCaption(bool upgrade) override { nextUpgrade = upgrade; }
  void SetNextEnabled(bool enabled) override { nextEnabled = enabled; }
  void SetBackVisible(bool visible) override { backVisible = visible; }
  void SetThirdButtonVisible(bool) override {}
  void SetIssues(const std::vector<EnterpriseInstaller::Message>& shown) override { issues = shown; }
  bool nextUpgrade = false, nextEnabled = true, backVisible = true;
  std::vector<EnterpriseInstaller::Message> issues;
};

class SummaryPage : public OrvaInstaller::InstallationSettingsPage {
 public:
  using InstallationSettingsPage::InstallationSettingsPage;
  std::vector<OrvaInstaller::WizardPage*> GetShownPages() override { return shown; }
  std::vector<OrvaInstaller::WizardPage*> GetPagesWithErrors() override { return withErrors; }
  std::vector<OrvaInstaller::WizardPage*> shown, withErrors;
};

class FlowWizard : public OrvaInstaller::InstallationWizardBase {
 public:
  FlowWizard(std::shared_ptr<OrvaInstaller::InstallerLogicBase> logic, std::shared_ptr<RecordingExecutor> executor,
             std::shared_ptr<FlowCommandLine> commandLine)
      : InstallationWizardBase({std::make_shared<WizardTest::RecordingEnvironment>(), std::move(logic),
                                std::move(executor), std::move(commandLine)}) {}

  using Page = WizardTest::PlaceholderPage;
  Page *preparing = nullptr, *progress = nullptr, *install = nullptr, *modify = nullptr, *upgrade = nullptr,
       *help = nullptr, *error = nullptr, *completed = nullptr;
  IssuesPage* issues = nullptr;
  SummaryPage* summary = nullptr;
  bool helpWithIssues = false;
  std::vector<OrvaInstaller::CompletionKind> kinds;

  void SetCancelEnabled(bool) override {}
  void ShowCompletedWithErrors() override {
    SetFinished(true);
    ShowPage(completed);
  }
  void ShowCompletedWithRestart() override { ShowCompletedWithErrors(); }

 protected:
  std::wstring GetCancelledText() override { return L"Cancelled."; }
  std::vector<OrvaInstaller::WizardPage*> MakeGenericPages() override {
    auto make = [&](const wchar_t* text, bool asks = true) { return new Page(GetPageArea(), text, asks); };
    preparing = make(L"Preparing");
    progress = make(L"Installing", false);
    install = make(L"Install");
    modify = make(L"Modify");
    upgrade = make(L"Upgrade");
    help = make(L"Help");
    error = make(L"");
    completed = make(L"Completed");
    issues = new IssuesPage(GetPageArea());
    summary = new SummaryPage(GetPageArea());
    std::vector<OrvaInstaller::WizardPage*> pages = {preparing, progress, install, modify, upgrade,
                                                     help,      error,    completed, issues, summary};
    for (OrvaInstaller::WizardPage* page : pages) page->Hide();
    return pages;
  }
  OrvaInstaller::WizardPage* PrepareErrorPage(const std::wstring& text) override {
    error->SetText(text);
    return error;
  }
  void ShowInstallPage() override { ShowPage(install); }
  OrvaInstaller::WizardPage* GetPreparingPage() override { return preparing; }
  OrvaInstaller::WizardPage* GetProgressPage() override { return progress; }
  EnterpriseInstaller::ProgressCallback* GetProgressCallback() override { return &progressCallback_; }
  OrvaInstaller::WizardPage* GetModifyPage() override { return modify; }
  OrvaInstaller::WizardPage* GetUpgradePage() override { return upgrade; }
  OrvaInstaller::PreparationIssuesPage* GetIssuesPage() override { return issues; }
  OrvaInstaller::InstallationSettingsPage* GetSummaryPage() override { return summary; }
  OrvaInstaller::WizardPage* PrepareHelpPage(bool withOptionIssues) override {
    helpWithIssues = withOptionIssues;
    return help;
  }
  OrvaInstaller::WizardPage* PrepareTrustVerificationPage(const Common::Error&) override { return error; }
  void SetCompletionKind(OrvaInstaller::CompletionKind kind) override { kinds.push_back(kind); }
  std::shared_ptr<EnterpriseInstaller::Msi::MessagesCallback> GetMsiMessagesCallback() override { return nullptr; }
  InstallerLogicExecutorBase::Retry MakeFilesRetry() override { return Null(); }
  InstallerLogicExecutorBase::Retry MakeInternetRetry() override { return Null(); }
  InstallerLogicExecutorBase::Retry MakeWmiRetry() override { return Null(); }

 private:
  static InstallerLogicExecutorBase::Retry Null() { return std::make_shared<EnterpriseInstaller::NullRetry>(); }
  EnterpriseInstaller::NullProgressCallback progressCallback_;
};

}  // namespace FlowTest
