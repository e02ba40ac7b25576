/*
 * Describes the HTTP proxy for the settings summary. Value and error come from the same settings
 * object, and the error is the one already kept there: asking for it here starts no check.
 */
#include "ui/wizard/settings/panels/http_proxy_panel.h"

#include "core/i18n/catalog.h"
#include "core/message_keys.h"
#include "core/strings/format.h"
#include "core/strings/text_conversion.h"
#include "installer/domain/experts/component_expert.h"
#include "installer/domain/keys/component_ids.h"
#include "installer/framework/settings/http_proxy_settings.h"

namespace OrvaInstaller {

namespace {

// True only for a unit whose action is to be installed, so one that is merely present already does
// not count. Find may give null for an id the specification lacks, which is tested before the
// expert is asked.
bool ProxyPanelUnitIsInstalled(InstallerLogicBase& logic, const wchar_t* id) {
  const EnterpriseInstaller::SpecificationUnitPtr unit = logic.GetSpecification()->Find(id);
  return unit && logic.GetComponentExpert()->GetAction(unit) == EnterpriseInstaller::kActionInstall;
}

}  // namespace

std::wstring PanelHttpProxySettings::GetTitle() { return Common::GetLocalizedString(Common::Msg::PanelProxyTitle); }

std::wstring PanelHttpProxySettings::GetValueText() {
  const std::shared_ptr<HttpProxySettings> settings = Logic().GetHttpProxySettings();
  // A disabled proxy ends here, before host and port are read; an enabled one with host "proxy"
  // and port 8080 gives "proxy:8080".
  if (!settings->IsEnabled()) return Common::GetLocalizedString(Common::Msg::PanelProxyDisabled);
  const Network::HttpProxy proxy = settings->GetProxySettings();
  return Common::Format(L"{0}:{1}", Common::Utf8ToWString(proxy.host), std::to_wstring(proxy.port));
}

std::wstring PanelHttpProxySettings::GetErrorText() {
  return Logic().GetHttpProxySettings()->GetCheckError().GetText();
}

bool PanelHttpProxySettings::HasError() { return Logic().GetHttpProxySettings()->GetCheckError().IsSet(); }

bool PanelHttpProxySettings::IsShown() {
  return ProxyPanelUnitIsInstalled(Logic(), EnterpriseInstaller::kAgentCoreId) ||
         ProxyPanelUnitIsInstalled(Logic(), EnterpriseInstaller::kManagementServerId);
}

}  // namespace OrvaInstaller
