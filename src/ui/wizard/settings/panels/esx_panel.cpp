/*
 * Answers the summary's questions about the ESX host from the server settings, fetched anew on
 * each call: the host alone is the value, but one empty field among host, user and password is an
 * error.
 */
#include "ui/wizard/settings/panels/esx_panel.h"

#include "core/i18n/catalog.h"
#include "core/message_keys.h"
#include "installer/framework/settings/esx_server_settings.h"

namespace OrvaInstaller {

std::wstring PanelESX::GetTitle() { return Common::GetLocalizedString(Common::Msg::PanelEsxTitle); }

std::wstring PanelESX::GetValueText() { return Logic().GetESXServerSettings()->GetHost(); }

bool PanelESX::HasError() {
  const ESXServerSettingsPtr settings = Logic().GetESXServerSettings();
  return settings->GetHost().empty() || settings->GetUser().empty() || settings->GetPassword().empty();
}

bool PanelESX::IsShown() { return Logic().GetESXServerSettings()->IsNeeded(); }

}  // namespace OrvaInstaller
