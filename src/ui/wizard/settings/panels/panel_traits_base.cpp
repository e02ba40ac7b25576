/*
 * Looks the shared error text up in the catalog on each call.
 */
#include "ui/wizard/settings/panels/panel_traits_base.h"

#include "core/i18n/catalog.h"
#include "core/message_keys.h"

namespace OrvaInstaller {

std::wstring RequiredText() { return Common::GetLocalizedString(Common::Msg::PanelRequired); }

}  // namespace OrvaInstaller
