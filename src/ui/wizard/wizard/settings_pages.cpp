/*
 * Returns an empty set: null pages and an empty list.
 */
#include "ui/wizard/wizard/settings_pages.h"

namespace OrvaInstaller {

SettingsPages MakeSettingsPages(WTLWidgets::Object*, InstallerLogic&) { return {}; }

}  // namespace OrvaInstaller
