#pragma once
#include "installer/framework/operations/operation_callback.h"

// The installation steps' ends on the UI thread, each holding the wizard
// without owning it. A failure whose chain holds a cancellation code
// (0x627539, 0x624E25, 0x1760006) is the user's cancel and ends as one:
//   files prepared      failure: "Installation has failed..."; cancel: the
//                       cancellation; both clear installation running;
//                       completion: the next installation step
//   prerequisites       failure 0x62753D: the restart question; any other
//                       failure is logged and shown; completion: the MSI run
//   reboot to continue  failure logged and shown; completion or cancel ends
//                       the wizard (the machine restarts into the saved run)
namespace OrvaInstaller {

class InstallationWizardBase;

class PrepareInstallationFilesOperationWizardCallback : public OperationCallback {
 public:
  explicit PrepareInstallationFilesOperationWizardCallback(InstallationWizardBase* wizard) : wizard_(wizard) {}
  void OnError(const Common::Error& error) override;
  void OnCancelled() override;
  void OnCompleted() override;

 private:
  InstallationWizardBase* wizard_;
};

class PrerequisitesOperationWizardCallback : public OperationCallback {
 public:
  explicit PrerequisitesOperationWizardCallback(InstallationWizardBase* wizard) : wizard_(wizard) {}
  void OnError(const Common::Error& error) override;
  void OnCancelled() override;
  void OnCompleted() override;

 private:
  InstallationWizardBase* wizard_;
};

class RebootToContinueWizardCallback : public OperationCallback {
 public:
  explicit RebootToContinueWizardCallback(InstallationWizardBase* wizard) : wizard_(wizard) {}
  void OnError(const Common::Error& error) override;
  void OnCancelled() override;
  void OnCompleted() override;

 private:
  InstallationWizardBase* wizard_;
};

}  // namespace OrvaInstaller
