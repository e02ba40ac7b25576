/*
 * Answers the preset's queries by forwarding: component ids come from functions without
 * parameters, texts from the localized catalog.
 */
#include "app/preset/installer_preset.h"

#include "core/i18n/catalog.h"
#include "core/strings/format.h"
#include "installer/domain/keys/fixed_components.h"

namespace OrvaInstaller {

// The call without an argument selects the overload that takes no preset, so this does not call
// itself; the two functions below work the same way.
std::wstring GetAgentForSqlId(const InstallerPreset&) { return GetAgentForSqlId(); }

std::vector<std::wstring> GetFixedComponentIds(const InstallerPreset&) { return GetFixedComponentIds(); }

std::vector<std::wstring> GetFixedComponentIdsWithMediaBuilder(const InstallerPreset&) {
  return GetFixedComponentIdsWithMediaBuilder();
}

// The catalog is asked on each call, so a text kept by a caller does not follow a later language
// change.
std::wstring GetInstallPageText(const InstallerPreset&) {
  return Common::GetLocalizedString(Common::Msg::PresetInstallPageText);
}

std::wstring GetWizardPagesText(const InstallerPreset&) {
  return Common::GetLocalizedString(Common::Msg::PresetWizardWelcome);
}

std::wstring GetWizardTitleText(const InstallerPreset&) {
  return Common::GetLocalizedString(Common::Msg::PresetWizardTitle);
}

std::wstring FormatUnelevatedRunText(const InstallerPreset&) {
  return Common::Format(Common::GetLocalizedString(Common::Msg::PresetHelpLinkPattern),
                        Common::GetLocalizedString(Common::Msg::PresetHelpLinkAnchor));
}

}  // namespace OrvaInstaller
