#pragma once
#include <memory>

#include "ui/widgets/forms/settings_panel.h"

// What the settings summary and its blocks need of the wizard: showing a
// settings page (a block's link), whether the summary is where a settings page
// returns to (the components block shows only then), and leaving the mode in
// which a lone settings page installs on Done. UI thread only.
namespace OrvaInstaller {

class InstallationWizardBase;

class SummaryWizard : public WizardPageNavigator {
 public:
  virtual bool ReturnsToSummary() const = 0;
  virtual void SetSingleSettingsPage(bool single) = 0;
};

// The installation wizard seen through that interface; the wizard is not
// owned and must outlive the result.
std::shared_ptr<SummaryWizard> MakeSummaryWizard(InstallationWizardBase& wizard);

}  // namespace OrvaInstaller
