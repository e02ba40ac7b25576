/*
 * Builds the settings pages once the inputs have been checked, then returns raw pointers to them.
 * The summary comes first because it receives a panel for most of the pages that follow. Each
 * panel is constructed with a pointer to its page, so within a step the page has to exist before
 * its panel. Moving a step therefore moves both the page's place in the list and its block's place
 * in the summary.
 */
#include "ui/wizard/product/settings_pages.h"

#include "core/i18n/catalog.h"
#include "core/installer/internal_error.h"
#include "core/message_keys.h"
#include "installer/domain/keys/component_ids.h"
#include "ui/wizard/accounts/logon_account_dc_page.h"
#include "ui/wizard/accounts/logon_account_page.h"
#include "ui/wizard/esx/esx_host_page.h"
#include "ui/wizard/registration/registration_settings_page.h"
#include "ui/wizard/registration/registration_settings_panel.h"
#include "ui/wizard/settings/http_proxy_page.h"
#include "ui/wizard/settings/installation_path_page.h"
#include "ui/wizard/settings/panels/esx_panel.h"
#include "ui/wizard/settings/panels/http_proxy_panel.h"
#include "ui/wizard/settings/panels/installation_path_panel.h"
#include "ui/wizard/settings/panels/selected_components_panel.h"
#include "ui/wizard/settings/panels/user_account_panel.h"

namespace OrvaInstaller {

namespace {

// The component whose services the logon-account pages configure.
constexpr const wchar_t* kServiceAccountComponent = EnterpriseInstaller::kAgentCoreId;

// Takes a page fresh from new, hides it, records it as a plain WizardPage and returns it with its
// own type. The caller can then still use the members of the concrete page, such as
// GetWaitingPage.
template <typename Page>
Page* Made(SettingsPages& made, Page* page) {
  page->Hide();
  made.pages.push_back(page);
  return page;
}

}  // namespace

SettingsPages MakeSettingsPages(const SettingsPagesInputs& in) {
  // Tested before the first page is created, so a missing input leaves no half-built set of pages
  // behind in the page area.
  if (!in.pageArea || !in.logic || !in.wizard || !in.administratorQuery || !in.registrations || !in.options) {
    throw EnterpriseInstaller::MakeInternalError(COMMON_ERROR_LOCATION);
  }
  using Common::GetLocalizedString;
  namespace Msg = Common::Msg;
  WTLWidgets::Object* area = in.pageArea;
  const InstallerLogicPtr& logic = in.logic;

  SettingsPages made;
  made.summary = new PageInstallationSettings(area, logic, in.wizard);
  // Hidden by hand, not through Made, which would also put the summary into the list of pages.
  made.summary->Hide();
  PageInstallationSettings& summary = *made.summary;

  made.components = Made(made, new PageSelectComponents(area, logic, LocalComponentScope()));
  summary.AddPanel(std::make_shared<PanelSelectedComponents>(logic, made.components, summary.GetSummaryWizard()));
  made.diskSpace = Made(made, new PageCheckDiskSpace(area, logic));

  auto* registration = Made(made, new PageRegistrationSettings(area, logic, in.registrations, in.options, in.caBundle));
  // The registration page's constructor has already made and hidden this page, so only its pointer
  // has to be recorded here.
  made.pages.push_back(registration->GetProgressPage());
  summary.AddPanel(std::make_shared<PanelRegistrationSettings>(logic, in.registrations, registration));

  auto* esx = Made(made, new PageEsxHost(area, logic));
  summary.AddPanel(std::make_shared<PanelESX>(logic, esx));

  auto* folder = Made(made, new PageInstallationPath(area, logic));
  made.pages.push_back(folder->GetWaitingPage());
  summary.AddPanel(std::make_shared<PanelInstallationPath>(logic, folder));

  // Fetched once because both logon-account panels below carry the same title and the same caption
  // for a new account.
  const std::wstring accountTitle = GetLocalizedString(Msg::PanelAccountTitle);
  const std::wstring newAccountName = GetLocalizedString(Msg::PanelAccountNewName);
  auto* logon = Made(made, new PageLogonAccount(area, logic, in.administratorQuery, kServiceAccountComponent));
  summary.AddPanel(std::make_shared<PanelUserAccount>(logic, logon, PanelUserAccount::kOrdinaryKind,
                                                      kServiceAccountComponent, accountTitle, newAccountName));
  // Same component and administrator query as the page above; the two panels are told apart by
  // their kind argument.
  auto* logonDc = Made(made, new PageLogonAccountDC(area, logic, in.administratorQuery, kServiceAccountComponent));
  summary.AddPanel(std::make_shared<PanelUserAccount>(logic, logonDc, PanelUserAccount::kDomainControllerKind,
                                                      kServiceAccountComponent, accountTitle, newAccountName));

  made.mstPath = Made(made, new PageGenerateMstPath(area, logic));
  made.trust = Made(made, new PageTrustVerificationFailed(area, logic));

  auto* proxy = Made(made, new PageHttpProxySettings(area, logic));
  made.pages.push_back(proxy->GetWaitingPage());
  summary.AddPanel(std::make_shared<PanelHttpProxySettings>(logic, proxy));
  return made;
}

}  // namespace OrvaInstaller
