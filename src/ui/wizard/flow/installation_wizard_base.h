#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "installer/framework/executor/installer_logic_executor_base.h"
#include "installer/framework/launch/inspection_issues_consumer.h"
#include "installer/framework/logic/installer_logic_base.h"
#include "installer/framework/operations/msi_operation_wizard.h"
#include "installer/framework/operations/msi_operation_wizard_callback.h"
#include "ui/wizard/flow/held_step_callback.h"
#include "ui/wizard/flow/installation_wizard_callbacks.h"
#include "ui/wizard/flow/pausable_installation_step.h"
#include "ui/wizard/flow/wizard_preparing_callback.h"
#include "ui/wizard/frame/wizard_base.h"

// The wizard window specialised for installing. Start shows the preparing
// page and runs the preparation chain, one executor step at a time, each
// next step started from a message the previous step's callback posted:
//
//   Initialize          -> kStepMessage2:  "help" on the command line shows
//                                          the help page and stops
//   MST preparation     -> kAfterMstPreparationMessage
//   launch conditions   -> kStepMessage3:  any issue shows the issues page
//                                          and stops
//   internet check      -> kAfterInternetMessage  (only with external
//                                                  components)
//   WMI check           -> kAfterWmiMessage
//   local preparation   -> kStepMessage4:  option issues show the help page
//                                          with them; else OnPreparingFinished
//
// OnPreparingFinished picks the first page from the product expert: upgrade
// page, modify page, or install page (nothing installed, or no verdict); a
// resumed run ("continue") goes straight to the settings walk, which installs
// at once when no setting is to be shown. Install runs
// the installation files, then the prerequisites (or, in MST mode, the
// transform generation), then the MSI run; a prerequisite that needs a
// restart asks for it. A step's end, and the next step it brings, wait
// while a dialog is open: the exit question's QUIT drops them, and after the
// cancel question's confirm a step that had ended meanwhile starts no other
// and the run ends as cancelled.
//
// Commands: kCustomizeCommand opens the settings walk, kInstallCommand
// installs unless a setting is to be shown first; kSettingsAcceptedCommand
// goes back to the summary, or installs after a single settings page;
// kInstallFromSummaryCommand installs; kNextCommand shows the upgrade page
// for an upgrade, else installs.
//
// The executor is the caller's: the concrete one lives in the application,
// which this library may not use. The installation steps report their
// progress through a gate in front of the progress page. While the
// installation runs, closing asks the cancel question with the step held:
// its batch suspended and its progress gate shut, so a download or a package
// run stands still until the answer. Close answers the open questions of the
// step's worker and opens the gate, then stops the executor's step without
// waiting for it (its calls are cut short on its stop token and it reports
// nothing more), so the window goes at once; the destructor waits for the
// worker, which may still use what the wizard lent it. The network steps'
// retry policies and the MSI run's messages dialogs ask over this wizard.
// The command line and the concrete pages come from the derived wizard. UI
// thread only.
namespace OrvaInstaller {

// The command line as the flow reads it.
class InstallationCommandLine {
 public:
  virtual ~InstallationCommandLine() = default;
  virtual bool HasOption(const std::wstring& name) const = 0;
  // Whether the command-line verification reported issues.
  virtual bool HasOptionIssues() const = 0;
};

struct InstallationWizardInputs {
  std::shared_ptr<WizardEnvironment> environment;
  std::shared_ptr<InstallerLogicBase> logic;
  std::shared_ptr<InstallerLogicExecutorBase> executor;
  std::shared_ptr<InstallationCommandLine> commandLine;
};

class InstallationWizardBase : public WizardBase, public MsiOperationWizard {
 public:
  // An input left empty raises 0x624E20.
  explicit InstallationWizardBase(InstallationWizardInputs inputs);
  ~InstallationWizardBase() override;

  // MsiOperationWizard.
  void SetInstallationRunning(bool running) override;
  void ShowTrustVerificationFailed(const Common::Error& error) override;
  void ShowError(const std::wstring& text) override { WizardBase::ShowError(text); }
  void ShowCancelled() override { WizardBase::ShowCancelled(); }
  void ShowCompletedWithErrors() override { WizardBase::ShowCompletedWithErrors(); }
  void ShowCompletedWithRestart() override { WizardBase::ShowCompletedWithRestart(); }
  void SetCancelEnabled(bool enabled) override { WizardBase::SetCancelEnabled(enabled); }
  std::wstring GetFailedText() override;

  void Close() override;
  bool OnCommand(std::uint32_t id, bool flag) override;

  void Install();
  void InstallMsi();
  void AfterFilesPrepared();
  void AskRestart();
  // Whether the issues page was shown.
  bool ShowPreparationIssues();
  bool ShowCriticalIssues();
  void ShowSettingsOrInstall(bool allPages, bool backEnabled);
  void ShowSettingsPage();
  bool ReturnsToSummary() const { return returnsToSummary_; }
  void SetSingleSettingsPage(bool single) { singleSettingsPage_ = single; }

  const InspectionIssuesConsumer& GetPreparationIssues() const { return *preparationIssues_; }

 protected:
  std::wstring GetCancelQuestionText() override;
  void Start() override;
  void StartPreparing();
  virtual void OnPreparingFinished();
  void OnStepMessage2() override;
  void OnStepMessage3() override;
  void OnStepMessage4() override;
  Platform::LRESULT HandleMessage(std::uint32_t message, Platform::WPARAM wParam, Platform::LPARAM lParam) override;

  virtual void ShowInstallPage() {}
  // Just before the MSI packages are installed.
  virtual void SetUpInstallationCallbacks() {}
  virtual void ShowModifyPage() { ShowPage(GetModifyPage()); }
  virtual void ShowUpgradePage() { ShowPage(GetUpgradePage()); }

  // The derived wizard's pages and policies.
  virtual WizardPage* GetPreparingPage() = 0;
  virtual EnterpriseInstaller::ProgressCallback* GetProgressCallback() = 0;
  virtual WizardPage* GetModifyPage() = 0;
  virtual WizardPage* GetUpgradePage() = 0;
  // Null while no settings page exists: the settings walk is then empty.
  virtual InstallationSettingsPage* GetSummaryPage() = 0;
  virtual WizardPage* PrepareTrustVerificationPage(const Common::Error& error) = 0;

  InstallerLogicBase& Logic() { return *logic_; }
  const InstallationCommandLine& GetCommandLine() const { return *commandLine_; }
  InstallerLogicExecutorBase& Executor() { return *executor_; }

 private:
  InstallationWizardBase(InstallationWizardInputs inputs, int);
  // What the installation steps report their progress to.
  EnterpriseInstaller::ProgressCallback* StepProgress();
  void CheckWmi();
  void PrepareLocal();
  void CheckLaunchConditions();
  bool IsUpgrade() const;

  std::shared_ptr<InstallerLogicBase> logic_;
  std::shared_ptr<InstallerLogicExecutorBase> executor_;
  std::shared_ptr<InstallationCommandLine> commandLine_;
  std::shared_ptr<InspectionIssuesConsumer> preparationIssues_ = std::make_shared<InspectionIssuesConsumer>();
  WizardPreparingCallback afterWmi_{this, kAfterWmiMessage};
  WizardPreparingCallback afterInternet_{this, kAfterInternetMessage};
  WizardPreparingCallback afterMstPreparation_{this, kAfterMstPreparationMessage};
  WizardPreparingCallback afterInitialize_{this, kStepMessage2};
  WizardPreparingCallback afterLaunchConditions_{this, kStepMessage3};
  WizardPreparingCallback afterLocalPreparation_{this, kStepMessage4};
  PrepareInstallationFilesOperationWizardCallback filesCallback_{this};
  PrerequisitesOperationWizardCallback prerequisitesCallback_{this};
  RebootToContinueWizardCallback rebootCallback_{this};
  MsiOperationWizardCallback msiCallback_{this};
  std::shared_ptr<InstallationCancelController> cancelController_;
  ProgressGate progressGate_;
  PausableInstallationStep runningStep_{*executor_, progressGate_};
  // What the executor reports to: each end acts once no dialog is open.
  HeldStepCallback heldAfterWmi_{*this, afterWmi_};
  HeldStepCallback heldAfterInternet_{*this, afterInternet_};
  HeldStepCallback heldAfterMstPreparation_{*this, afterMstPreparation_};
  HeldStepCallback heldAfterInitialize_{*this, afterInitialize_};
  HeldStepCallback heldAfterLaunchConditions_{*this, afterLaunchConditions_};
  HeldStepCallback heldAfterLocalPreparation_{*this, afterLocalPreparation_};
  HeldStepCallback heldFiles_{*this, filesCallback_, &runningStep_};
  HeldStepCallback heldPrerequisites_{*this, prerequisitesCallback_, &runningStep_};
  HeldStepCallback heldReboot_{*this, rebootCallback_};
  HeldStepCallback heldMsi_{*this, msiCallback_};
  bool singleSettingsPage_ = false;
  bool returnsToSummary_ = true;
};

}  // namespace OrvaInstaller
