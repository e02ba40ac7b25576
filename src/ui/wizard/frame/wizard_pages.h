#pragma once
#include <vector>

#include "installer/domain/inspection/message.h"
#include "ui/widgets/page/wizard_page.h"

// What the installation flow asks of the concrete wizard's pages that it
// configures itself: the issues page and the summary of the settings pages.
// The concrete pages implement these; the flow holds them without owning.
namespace OrvaInstaller {

class PreparationIssuesPage : public WizardPage {
 public:
  using WizardPage::WizardPage;
  // Next reads "Upgrade" for an upgrade, else "Install".
  virtual void SetNextCaption(bool upgrade) = 0;
  virtual void SetNextEnabled(bool enabled) = 0;
  virtual void SetBackVisible(bool visible) = 0;
  virtual void SetThirdButtonVisible(bool visible) = 0;
  virtual void SetIssues(const std::vector<EnterpriseInstaller::Message>& issues) = 0;
};

class InstallationSettingsPage : public WizardPage {
 public:
  using WizardPage::WizardPage;
  // The settings pages the summary lists, in its order.
  virtual std::vector<WizardPage*> GetShownPages() = 0;
  // Only those whose setting is in error.
  virtual std::vector<WizardPage*> GetPagesWithErrors() = 0;
};

}  // namespace OrvaInstaller
