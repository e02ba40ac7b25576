#include "ui/wizard/flow/installation_wizard_base.h"

#include "core/i18n/catalog.h"
#include "core/message_keys.h"
#include "installer/domain/experts/product_expert.h"
#include "installer/framework/operations/operation_errors.h"
#include "installer/framework/retry/user_interaction_retry.h"
#include "platform/window/window.h"
#include "ui/wizard/dialogs/interaction_dialog_factories.h"
#include "ui/wizard/ids/command_ids.h"
#include "ui/wizard/retry/connection_retry_policies.h"

namespace OrvaInstaller {

namespace {

InstallationWizardInputs CheckedWizardInputs(InstallationWizardInputs inputs) {
  if (!inputs.environment || !inputs.logic || !inputs.executor || !inputs.commandLine) {
    throw EnterpriseInstaller::MakeInternalError(COMMON_ERROR_LOCATION);
  }
  return inputs;
}

}  // namespace

InstallationWizardBase::InstallationWizardBase(InstallationWizardInputs inputs)
    : InstallationWizardBase(CheckedWizardInputs(std::move(inputs)), 0) {}

InstallationWizardBase::InstallationWizardBase(InstallationWizardInputs inputs, int)
    : WizardBase(inputs.environment),
      logic_(std::move(inputs.logic)),
      executor_(std::move(inputs.executor)),
      commandLine_(std::move(inputs.commandLine)),
      cancelController_(std::make_shared<InstallationCancelController>(this)) {}

InstallationWizardBase::~InstallationWizardBase() {
  // The executor may outlive the wizard: no step may call back into it, nor
  // use what the wizard lent it. A worker waiting for an answer is released
  // first, or the wait never ends.
  ReleaseWaitingWorkers();
  progressGate_.Release();
  executor_->Stop();
  executor_->WaitForStoppedSteps();
}

std::wstring InstallationWizardBase::GetFailedText() {
  return Common::GetLocalizedString(Common::Msg::WizardInstallationFailed);
}

std::wstring InstallationWizardBase::GetCancelQuestionText() {
  return Common::GetLocalizedString(logic_->IsMstMode() ? Common::Msg::WizardCancelOperationQuestion
                                                        : Common::Msg::WizardCancelInstallationQuestion);
}

void InstallationWizardBase::SetInstallationRunning(bool running) {
  SetRunningInstallation(running ? &runningStep_ : nullptr);
}

EnterpriseInstaller::ProgressCallback* InstallationWizardBase::StepProgress() {
  progressGate_.SetTarget(GetProgressCallback());
  return &progressGate_;
}

void InstallationWizardBase::ShowTrustVerificationFailed(const Common::Error& error) {
  ShowPage(PrepareTrustVerificationPage(error));
}

// The stopped step's worker is waited for once the window has gone.
void InstallationWizardBase::Close() {
  ReleaseWaitingWorkers();
  progressGate_.Release();
  executor_->Stop();
  SetInstallationRunning(false);
  WizardBase::Close();
}

bool InstallationWizardBase::IsUpgrade() const {
  auto expert = logic_->GetProductExpert();
  return expert && expert->IsUpgrade();
}

void InstallationWizardBase::Start() {
  ShowPage(GetPreparingPage());
  StartPreparing();
}

void InstallationWizardBase::StartPreparing() {
  auto retry = std::make_shared<UserInteractionRetry>(
      &GetRetryPrompt(), Common::GetLocalizedString(Common::Msg::InstallationFilesNotAvailable));
  executor_->InitializeInstallation(&heldAfterInitialize_, GetProgressCallback(), std::move(retry));
}

void InstallationWizardBase::OnStepMessage2() {
  if (commandLine_->HasOption(L"help")) {
    ShowHelp(false);
    return;
  }
  executor_->PrepareMstGeneration(&heldAfterMstPreparation_);
}

void InstallationWizardBase::CheckLaunchConditions() {
  executor_->CheckLaunchConditions(&heldAfterLaunchConditions_, GetLaunchIssues());
}

void InstallationWizardBase::OnStepMessage3() {
  if (!GetLaunchIssues()->GetIssues().empty()) {
    ShowIssues();
    return;
  }
  if (logic_->HasExternalComponents()) {
    executor_->CheckInternetConnection(&heldAfterInternet_, std::make_shared<NoInternetConnectionDialog>(DialogHost()));
    return;
  }
  CheckWmi();
}

void InstallationWizardBase::CheckWmi() {
  executor_->CheckWmiService(&heldAfterWmi_, std::make_shared<NoWmiServiceDialog>(DialogHost()));
}

void InstallationWizardBase::PrepareLocal() { executor_->PrepareInstallation(&heldAfterLocalPreparation_, preparationIssues_); }

void InstallationWizardBase::OnStepMessage4() {
  if (commandLine_->HasOptionIssues()) {
    ShowHelp(true);
    return;
  }
  OnPreparingFinished();
}

void InstallationWizardBase::OnPreparingFinished() {
  GetTitleArea()->ShowContentArea();
  logic_->SwitchToLocalServices();
  const bool resumed = commandLine_->HasOption(L"continue");
  auto expert = logic_->GetProductExpert();
  if (expert && expert->IsUpgrade()) {
    GetCompletedPage()->SetCompletionKind(CompletionKind::kUpgrade);
    if (!resumed) ShowUpgradePage();
  } else if (expert && expert->IsMaintenance()) {
    GetCompletedPage()->SetCompletionKind(CompletionKind::kModify);
    if (!resumed) ShowModifyPage();
  } else {
    GetCompletedPage()->SetCompletionKind(expert && expert->IsNewInstallation() ? CompletionKind::kNewInstallation
                                                            : CompletionKind::kDefault);
    if (!resumed) ShowInstallPage();
  }
  if (resumed) ShowSettingsOrInstall(false, false);
}

void InstallationWizardBase::ShowSettingsOrInstall(bool allPages, bool backEnabled) {
  returnsToSummary_ = !allPages;
  InstallationSettingsPage* summary = GetSummaryPage();
  std::vector<WizardPage*> pages;
  if (summary) pages = allPages ? summary->GetShownPages() : summary->GetPagesWithErrors();
  if (pages.empty()) {
    Install();
    return;
  }
  WizardPage* shown = summary;
  if (pages.size() == 1) {
    singleSettingsPage_ = true;
    shown = pages.front();
  }
  shown->SetBackEnabled(backEnabled);
  ShowPage(shown);
}

void InstallationWizardBase::ShowSettingsPage() {
  returnsToSummary_ = true;
  if (InstallationSettingsPage* summary = GetSummaryPage()) {
    ShowPage(summary);
    return;
  }
  Install();
}

bool InstallationWizardBase::ShowPreparationIssues() {
  PreparationIssuesPage* page = GetIssuesPage();
  if (preparationIssues_->GetIssues().empty() || GetCurrentPage() == page) return false;
  page->SetNextCaption(IsUpgrade());
  page->SetNextEnabled(!preparationIssues_->HasErrors());
  page->SetBackVisible(GetCurrentPage() != GetPreparingPage());
  page->SetThirdButtonVisible(false);
  page->SetIssues(preparationIssues_->GetIssues());
  ShowPage(page);
  return true;
}

bool InstallationWizardBase::ShowCriticalIssues() {
  return preparationIssues_->HasErrors() && ShowPreparationIssues();
}

void InstallationWizardBase::Install() {
  if (!logic_->IsMstMode() && !IsUpgrade() && ShowPreparationIssues()) return;
  ShowPage(GetProgressPage());
  SetInstallationRunning(true);
  executor_->PrepareInstallationFiles(StepProgress(), &heldFiles_);
}

void InstallationWizardBase::AfterFilesPrepared() {
  if (logic_->IsMstMode()) {
    GetCompletedPage()->SetCompletionKind(CompletionKind::kMst);
    executor_->GenerateMst(StepProgress(), &heldMsi_);
    return;
  }
  executor_->InstallPrerequisites(StepProgress(), &heldPrerequisites_);
}

void InstallationWizardBase::InstallMsi() {
  SetUpInstallationCallbacks();
  executor_->Install(StepProgress(), &heldMsi_, GetMessagesDialogs(), cancelController_);
}

void InstallationWizardBase::AskRestart() {
  auto dialog = MakeRestartDialog(Common::GetLocalizedString(Common::Msg::WizardRestartRequired),
                                  Common::GetLocalizedString(Common::Msg::WizardRestartToContinue));
  if (RunModalDialog(*dialog) == kRestartCommand) {
    executor_->RebootToContinue(&heldReboot_);
    return;
  }
  Close();
}

bool InstallationWizardBase::OnCommand(std::uint32_t id, bool flag) {
  if (WizardBase::OnCommand(id, flag)) return true;
  switch (id) {
    case kCustomizeCommand:
      logic_->SwitchToLocalServices();
      ShowSettingsPage();
      return true;
    case kInstallCommand:
      logic_->SwitchToLocalServices();
      ShowSettingsOrInstall(false, true);
      return true;
    case kSettingsAcceptedCommand:
      if (singleSettingsPage_) {
        Install();
      } else {
        GetPagesWalker().Back(1);
        Redraw();
      }
      return true;
    case kInstallFromSummaryCommand:
      Install();
      return true;
    case kNextCommand:
      if (IsUpgrade()) {
        ShowUpgradePage();
      } else {
        Install();
      }
      return true;
    default:
      return false;
  }
}

Platform::LRESULT InstallationWizardBase::HandleMessage(std::uint32_t message, Platform::WPARAM wParam,
                                                        Platform::LPARAM lParam) {
  void (InstallationWizardBase::*next)() = nullptr;
  switch (message) {
    case kStepMessage2: next = &InstallationWizardBase::OnStepMessage2; break;
    case kStepMessage3: next = &InstallationWizardBase::OnStepMessage3; break;
    case kStepMessage4: next = &InstallationWizardBase::OnStepMessage4; break;
    case kAfterInternetMessage: next = &InstallationWizardBase::CheckWmi; break;
    case kAfterWmiMessage: next = &InstallationWizardBase::PrepareLocal; break;
    case kAfterMstPreparationMessage: next = &InstallationWizardBase::CheckLaunchConditions; break;
    default: return WizardBase::HandleMessage(message, wParam, lParam);
  }
  // Posted before a dialog opened, the next step still waits for it to close.
  WhenNoDialogIsOpen([this, next] { (this->*next)(); });
  return 0;
}

}  // namespace OrvaInstaller
