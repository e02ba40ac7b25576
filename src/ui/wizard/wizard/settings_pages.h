#pragma once
#include <vector>

#include "ui/wizard/frame/wizard_pages.h"

// The settings pages of the wizard and the summary that lists them: the one
// place where the page factory makes them, with the summary's blocks, in the
// summary's order. The wizard owns nothing here: the pages are children of
// the page area. No settings page exists yet, so none is made; the flow then
// installs at once where it would show the pages in error, and Modify goes
// straight to the settings walk.
namespace OrvaInstaller {

class InstallerLogic;

struct SettingsPages {
  // Null: no summary, so no setting is ever shown.
  InstallationSettingsPage* summary = nullptr;
  // The component page Modify opens; null: none.
  WizardPage* components = nullptr;
  std::vector<WizardPage*> pages;
};

SettingsPages MakeSettingsPages(WTLWidgets::Object* pageArea, InstallerLogic& logic);

}  // namespace OrvaInstaller
