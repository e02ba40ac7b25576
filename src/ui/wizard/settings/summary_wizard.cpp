/*
 * Adapts the installation wizard to the narrow interface the settings summary uses. Each call is
 * passed straight to the wizard and no state is kept here, so the answers are the wizard's own at
 * that moment.
 */
#include "ui/wizard/settings/summary_wizard.h"

#include "ui/wizard/flow/installation_wizard_base.h"

namespace OrvaInstaller {

namespace {

class InstallationSummaryWizard : public SummaryWizard {
 public:
  explicit InstallationSummaryWizard(InstallationWizardBase& wizard) : wizard_(wizard) {}
  void ShowPage(WizardPage* page) override { wizard_.ShowPage(page); }
  bool ReturnsToSummary() const override { return wizard_.ReturnsToSummary(); }
  void SetSingleSettingsPage(bool single) override { wizard_.SetSingleSettingsPage(single); }

 private:
  InstallationWizardBase& wizard_;
};

}  // namespace

std::shared_ptr<SummaryWizard> MakeSummaryWizard(InstallationWizardBase& wizard) {
  return std::make_shared<InstallationSummaryWizard>(wizard);
}

}  // namespace OrvaInstaller
