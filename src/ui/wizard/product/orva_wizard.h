#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "cloud/settings/cloud_vesk_managements.h"
#include "ui/wizard/flow/installation_wizard_base.h"
#include "ui/wizard/pages/completed_page.h"
#include "ui/wizard/pages/error_page.h"
#include "ui/wizard/pages/help_page.h"
#include "ui/wizard/pages/infinite_progress_page.h"
#include "ui/wizard/pages/install_page.h"
#include "ui/wizard/pages/issues_page.h"
#include "ui/wizard/pages/language_page.h"
#include "ui/wizard/pages/progress_page.h"
#include "ui/wizard/product/security_road.h"
#include "ui/wizard/product/registration_road.h"
#include "ui/wizard/product/road_host.h"
#include "ui/wizard/product/settings_pages.h"

// The product's installation wizard: the flow of InstallationWizardBase over
// the product's pages.
//
// Pages: the generic ones the frame remakes on a change of the UI language
// (language, preparing, error, help, issues, progress, completed) and the
// installation pages CreatePages makes (the settings pages, then the Install,
// Update and Repair pages). A change of the UI language remakes both and runs
// the preparation again from the start; the settings kept in the
// specification survive.
//
// First page after the preparation: the summary in transform mode when the
// transform set registers by script; the issues page when the preparation
// found an error; the Install page when the main component is not installed
// (also when another product of the set is); else the frame's choice (Update,
// Repair or Install page), or the settings walk of a resumed run.
//
// kCustomizeCommand, kInstallCommand and kModifyCommand first switch to the
// local set and, while the preparation holds an error, show the issues page
// instead. kGenerateMstCommand switches to the transform set and opens the
// summary, whose Proceed (kInstallFromSummaryCommand) there leads to the
// transform folder page; its Generate writes the transforms instead of
// installing. kModifyCommand opens the component page, whose Done
// (kComponentsDoneCommand) runs the disk-space check; its outcome
// (kDiskSpaceShortCommand, kDiskSpaceSufficientCommand) goes back to the
// summary for a new installation or in MST mode, else reviews every shown
// setting and installs. The ESX host page checks through the vSphere client.
// The language link is shown only on the first page after the preparation.
// UI thread only.
namespace OrvaInstaller {

struct OrvaWizardInputs {
  std::shared_ptr<WizardEnvironment> environment;
  InstallerLogicPtr logic;
  std::shared_ptr<CloudVeskManagements> registrations;
  std::shared_ptr<InstallerLogicExecutorBase> executor;
  std::shared_ptr<InstallationCommandLine> commandLine;
  // The main component's id, and the Install page's product text in the UI
  // language of the moment (asked whenever the pages are made).
  std::wstring mainComponentId;
  std::function<std::wstring()> installPageText;
  // What the help page shows, asked when it is shown.
  std::function<HelpContent()> help;
  // The command line's options as the cloud clients read them (whether
  // certificates are verified): the registration page's and the
  // connection-failed dialog's checks and the device-flow page's.
  std::shared_ptr<CmdLogic> options;
  // Those clients' CA bundle; empty: the logic's.
  CaBundleSource caBundle;
  // The pace of the device-flow registration's polls and tool runs.
  std::shared_ptr<RegistrationRestApi::PollPacer> registrationPacer = RegistrationRestApi::MakeSystemPollPacer();
};

// The host of its roads as well.
class OrvaWizard : public InstallationWizardBase, public RoadHost {
 public:
  // An input left empty raises 0x624E20.
  explicit OrvaWizard(OrvaWizardInputs inputs);

  // RoadHost, over the frame.
  void ShowPage(WizardPage* page) override { InstallationWizardBase::ShowPage(page); }
  std::intptr_t RunModalDialog(BaseDialog& dialog) override { return InstallationWizardBase::RunModalDialog(dialog); }
  PageCompleted* GetCompleted() const override { return completed_; }
  void ShowCompletedPage() override { InstallationWizardBase::ShowCompletedWithErrors(); }
  void ShowCompletedWithMessage(const std::wstring& message) override {
    InstallationWizardBase::ShowCompletedWithMessage(message);
  }
  void ShowWaiting(const std::wstring& text) override;

  bool OnCommand(std::uint32_t id, bool flag) override;
  void OnLanguageChanged() override;
  void ShowCompletedWithErrors() override;
  void Close() override;

  // The page factory of the installation pages; remade pages that were
  // visible are shown again.
  void CreatePages();

  const SettingsPages& GetSettingsPages() const { return settings_; }

  PageInstall* GetInstallPage() const { return installPage_; }
  PageInstall* GetUpdatePage() const { return updatePage_; }
  PageInstall* GetRepairPage() const { return repairPage_; }
  PageProgress* GetProgress() const { return progress_; }
  PageError* GetError() const { return error_; }
  RegistrationRoad& GetRegistrationRoad() const { return *registrationRoad_; }

  void ShowCompletedWithRestart() override {
    registrationRoad_->DeferToRestart();
    InstallationWizardBase::ShowCompletedWithRestart();
  }

 protected:
  std::wstring GetCancelledText() override;
  std::vector<WizardPage*> MakeGenericPages() override;
  WizardPage* PrepareErrorPage(const std::wstring& text) override;
  WizardPage* PrepareHelpPage(bool withOptionIssues) override;
  PreparationIssuesPage* GetIssuesPage() override { return issues_; }
  ProgressPage* GetProgressPage() override { return progress_; }
  CompletedPage* GetCompletedPage() override { return completed_; }
  WizardPage* GetLanguagePage() const override { return language_; }
  void AfterShowPage() override;

  void OnPreparingFinished() override;
  void ShowInstallPage() override { ShowPage(installPage_); }
  void SetUpInstallationCallbacks() override;
  WizardPage* GetPreparingPage() override { return preparing_; }
  EnterpriseInstaller::ProgressCallback* GetProgressCallback() override { return progress_; }
  WizardPage* GetModifyPage() override { return repairPage_; }
  WizardPage* GetUpgradePage() override { return updatePage_; }
  InstallationSettingsPage* GetSummaryPage() override { return settings_.summary; }
  WizardPage* PrepareTrustVerificationPage(const Common::Error& error) override;

 private:
  OrvaWizard(OrvaWizardInputs inputs, int);
  std::shared_ptr<CloudVeskManagement> Registration() const;
  bool IsDeviceFlow() const;
  bool IsMainComponentAbsent() const;
  // Whether a unit that registers with the cloud is present after the
  // installation.
  bool RegisteringUnitWillBePresent() const;
  void ResolveConsoleAddress();
  void DeleteInstallationPages();
  // Switches to the local set; true when the preparation's errors are then
  // shown on the issues page instead.
  bool StoppedByCriticalIssues();
  // The component page, or without one the settings walk (or the
  // installation when no setting is to be shown).
  void ShowComponentsOrSettings();
  // After the disk-space check that the component page's Done started.
  void AfterDiskSpaceCheck();

  InstallerLogicPtr logic_;
  std::shared_ptr<CloudVeskManagements> registrations_;
  std::wstring mainComponentId_;
  std::function<std::wstring()> installPageText_;
  std::function<HelpContent()> help_;
  std::shared_ptr<CmdLogic> options_;
  CaBundleSource caBundle_;
  std::shared_ptr<AdministratorRequiredCallback> administratorQuery_;

  PageLanguage* language_ = nullptr;
  PageInfiniteProgress* preparing_ = nullptr;
  PageError* error_ = nullptr;
  PageHelp* helpPage_ = nullptr;
  PagePreparingIssues* issues_ = nullptr;
  PageProgress* progress_ = nullptr;
  PageCompleted* completed_ = nullptr;

  std::unique_ptr<RegistrationRoad> registrationRoad_;
  SettingsPages settings_;
  PageInstall* installPage_ = nullptr;
  PageInstall* updatePage_ = nullptr;
  PageInstall* repairPage_ = nullptr;
  SecurityRoad security_;
};

}  // namespace OrvaInstaller
