#pragma once
#include <memory>
#include <vector>

#include "cloud/settings/cloud_vesk_managements.h"
#include "cloud/tls/installer_tls.h"
#include "installer/framework/accounts/service_credentials_check.h"
#include "installer/framework/command_line/cmd_logic.h"
#include "installer/framework/logic/installer_logic.h"
#include "ui/wizard/components/select_components_page.h"
#include "ui/wizard/settings/check_disk_space_page.h"
#include "ui/wizard/settings/generate_mst_path_page.h"
#include "ui/wizard/settings/installation_settings_page.h"
#include "ui/wizard/trust/trust_verification_failed_page.h"

// The settings pages of the wizard and the summary that lists them: the one
// place where the page factory makes them, each summary block right after
// its page, so the blocks stand in the summary's order (components,
// registration, ESX host, folder, logon account, logon account of a domain
// controller, HTTP proxy). The disk-space, transform folder and trust pages
// have no block. Every page is a child of the page area, made hidden; the
// wizard deletes them (`pages` lists each once) when it makes them again.
namespace OrvaInstaller {

class InstallationWizardBase;

struct SettingsPagesInputs {
  WTLWidgets::Object* pageArea = nullptr;
  InstallerLogicPtr logic;
  // Not owned; the summary's blocks show their pages through it.
  InstallationWizardBase* wizard = nullptr;
  std::shared_ptr<AdministratorRequiredCallback> administratorQuery;
  // The registration page's check and its block.
  std::shared_ptr<CloudVeskManagements> registrations;
  std::shared_ptr<CmdLogic> options;
  // Empty: the logic's own CA bundle.
  CaBundleSource caBundle;
};

struct SettingsPages {
  // Null: no summary, so no setting is ever shown.
  PageInstallationSettings* summary = nullptr;
  // The component page Modify opens.
  PageSelectComponents* components = nullptr;
  // The check the component page's Done leads to.
  PageCheckDiskSpace* diskSpace = nullptr;
  // The summary's Proceed leads here in MST mode.
  PageGenerateMstPath* mstPath = nullptr;
  // Shown when the installation files' signatures cannot be trusted.
  PageTrustVerificationFailed* trust = nullptr;
  // Every page made except the summary, each once, with the waiting pages
  // that stand in for some of them (children of the page area as well).
  std::vector<WizardPage*> pages;
};

// An input left empty (all but the CA bundle) raises 0x624E20.
SettingsPages MakeSettingsPages(const SettingsPagesInputs& inputs);

}  // namespace OrvaInstaller
