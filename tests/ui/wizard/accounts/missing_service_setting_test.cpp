// Installation files whose agent core lacks the administrator setting of its
// service account: Done on either logon page with an existing account names
// the missing setting in the error line and keeps the page, instead of
// ending the wizard.

#include <gtest/gtest.h>

#include <functional>

#include "installer/domain/files/directory_installation_files.h"
#include "installer/domain/specification/localized_specification.h"
#include "installer/domain/specification/memory_specification.h"
#include "installer/domain/specification/specification_unit_impl.h"
#include "installer/framework/accounts/account_management.h"
#include "platform/security/accounts.h"
#include "ui/wizard/accounts/logon_account_dc_page.h"
#include "ui/wizard/accounts/logon_account_page.h"
#include "ui/wizard/support/sample_logic.h"
#include "ui/wizard/support/settings_page_host.h"

namespace OrvaInstaller {
namespace {

namespace EI = EnterpriseInstaller;
using SettingsTest::kServicePassword;
using SettingsTest::SettingsPageHost;

constexpr char kAdministratorSetting[] = "settings.serviceUser.administratorIsPrefered";

// The sample set's units, the agent core's without `left`.
EI::SpecificationPtr SampleUnitsWithout(const std::string& left) {
  const auto files = std::make_shared<EI::DirectoryInstallationFiles>(TestSupport::kSampleSetupFolder);
  auto copy = std::make_shared<EI::MemorySpecification>();
  for (const EI::SpecificationUnitPtr& unit : EI::ReadLocalizedSpecification(files, "en")->GetUnits(nullptr)) {
    auto made = std::make_shared<EI::SpecificationUnitImpl>();
    const bool agentCore = unit->GetProperty("id") == L"agentCore";
    for (const std::string& name : unit->GetPropertyNames()) {
      if (agentCore && name == left) continue;
      made->SetProperty(name, unit->GetProperty(name));
      made->SetPropertyAttributes(name, unit->GetPropertyAttributes(name));
    }
    copy->Add(made);
  }
  return copy;
}

TEST(MissingServiceSettingTest, DoneNamesTheSettingAndThePageStays) {
  ORVA_REQUIRE_PEER(SettingsTest::SampleLogic::Problem());
  const struct {
    const char* name;
    std::function<NavigationWizardPage*(SettingsPageHost&, const std::shared_ptr<InstallerLogic>&)> open;
  } cases[] = {
      {"ordinary page",
       [](SettingsPageHost& host, const std::shared_ptr<InstallerLogic>& logic) -> NavigationWizardPage* {
         auto* page = new PageLogonAccount(&host, logic, nullptr, L"agentCore");
         host.ShowAsWizard(page);
         host.ClickText(L"Use the following account");
         return page;
       }},
      {"domain controller page",
       [](SettingsPageHost& host, const std::shared_ptr<InstallerLogic>& logic) -> NavigationWizardPage* {
         auto* page = new PageLogonAccountDC(&host, logic, nullptr, L"agentCore");
         host.ShowAsWizard(page);
         return page;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SettingsTest::SampleLogic sample;
    sample.Initialize(SampleUnitsWithout(kAdministratorSetting));
    sample.logic->SetUpLocalServices();
    ASSERT_EQ(Platform::AddLocalUser(L"svc-admin", kServicePassword, {L"Administrators"}), 0u);
    SettingsPageHost host;
    c.open(host, sample.logic);
    host.Type(kUserNameControl, L"svc-admin");
    host.Type(kPasswordControl, kServicePassword);
    ASSERT_TRUE(host.Button(kSettingsAcceptedCommand).enabled);

    host.ClickButton(kSettingsAcceptedCommand);
    EXPECT_TRUE(host.commands.empty()) << "the page stays";
    EXPECT_TRUE(host.ShowsText(L"Property 'settings.serviceUser.administratorIsPrefered' is not found."));
    EXPECT_TRUE(sample.logic->GetAccountManagement()->GetAccountFor(L"agentCore")->IsSystemAccount());
  }
}

}  // namespace
}  // namespace OrvaInstaller
