// Installation files whose agent core lacks one of the settings of its
// service account: either logon page, opened on a stored existing account,
// names what is missing in its error line and stays, on opening or on Done,
// instead of ending the wizard; a setting the pages can do without changes
// nothing, and one that Done writes is written.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "installer/domain/files/directory_installation_files.h"
#include "installer/domain/specification/localized_specification.h"
#include "installer/domain/specification/memory_specification.h"
#include "installer/domain/specification/specification_unit_impl.h"
#include "installer/framework/accounts/account_management.h"
#include "platform/security/accounts.h"
#include "ui/widgets/design/palette.h"
#include "ui/wizard/accounts/logon_account_dc_page.h"
#include "ui/wizard/accounts/logon_account_page.h"
#include "ui/wizard/support/sample_logic.h"
#include "ui/wizard/support/settings_page_host.h"

namespace OrvaInstaller {
namespace {

namespace EI = EnterpriseInstaller;
using SettingsTest::kServicePassword;
using SettingsTest::SettingsPageHost;

// Each pairing of a logon page and a service setting gets its own machine, installer logic and
// host window, over a copy of the sample specification that lacks just that setting. The page is
// opened, its red texts are compared with the expected message, then a local administrator is
// typed in and Done is clicked. The result is read twice: from the commands the host received and
// from the account that the account management holds afterwards. The local services must be set up
// and the user added before the page opens.
constexpr wchar_t kLeftOverLogin[] = L"old-user";
constexpr wchar_t kLeftOverPassword[] = L"old-pass";

// The sample set's units; the agent core's runs under the existing account
// old-user and lacks `left`.
EI::SpecificationPtr SampleUnitsWithout(const std::string& left) {
  const auto files = std::make_shared<EI::DirectoryInstallationFiles>(TestSupport::kSampleSetupFolder);
  auto copy = std::make_shared<EI::MemorySpecification>();
  for (const EI::SpecificationUnitPtr& unit : EI::ReadLocalizedSpecification(files, "en")->GetUnits(nullptr)) {
    // Units other than the agent core are copied whole, even where they have a property of the
    // same name.
    const bool agentCore = unit->GetProperty("id") == L"agentCore";
    if (agentCore) {
      // These are written before the copying below, so the one left out is dropped even though it
      // was just set. With `left` naming the login, old-user is written here and then skipped, and
      // the copy has no login property.
      unit->SetProperty("settings.serviceUser.account", L"custom");
      unit->SetProperty("settings.serviceUser.login", kLeftOverLogin);
      unit->SetProperty("settings.serviceUser.password", kLeftOverPassword);
    }
    // The unit is rebuilt property by property because the tests need a property that is absent;
    // one set to an empty text would still be found.
    auto made = std::make_shared<EI::SpecificationUnitImpl>();
    for (const std::string& name : unit->GetPropertyNames()) {
      if (agentCore && name == left) continue;
      made->SetProperty(name, unit->GetProperty(name));
      // The attributes go along too, so that the copy differs from the sample in the missing
      // setting and not in how the others are marked.
      made->SetPropertyAttributes(name, unit->GetPropertyAttributes(name));
    }
    copy->Add(made);
  }
  return copy;
}

// The texts shown in the error line's red, in tree order.
void CollectErrorLineTexts(WTLWidgets::Object* object, std::vector<std::wstring>& out) {
  // An invisible child is skipped together with what lies below it, so a red label inside a hidden
  // panel does not count as shown.
  for (WTLWidgets::Object* child : object->GetChildren()) {
    if (!child->IsVisible()) continue;
    if (dynamic_cast<WTLWidgets::Label*>(child) && child->GetTextColourForState() == ErrorColour) {
      out.push_back(child->GetText());
    }
    CollectErrorLineTexts(child, out);
  }
}

std::vector<std::wstring> ErrorLineTexts(SettingsPageHost& host) {
  std::vector<std::wstring> texts;
  CollectErrorLineTexts(&host, texts);
  return texts;
}

// No message means no red label, not a red label with empty text. Comparing whole lists also
// catches a second message.
std::vector<std::wstring> ErrorLineOf(const wchar_t* message) {
  return message[0] ? std::vector<std::wstring>{message} : std::vector<std::wstring>{};
}

using OpenLogonPage = std::function<NavigationWizardPage*(SettingsPageHost&, const std::shared_ptr<InstallerLogic>&)>;

// The template gives both page classes the same signature, so that the table of pages can hold
// them as plain functions.
template <typename Page>
NavigationWizardPage* ShowLogonPage(SettingsPageHost& host, const std::shared_ptr<InstallerLogic>& logic) {
  auto* page = new Page(&host, logic, nullptr, L"agentCore");
  host.ShowAsWizard(page);
  return page;
}

TEST(MissingServiceSettingTest, AMissingSettingIsNamedAndThePageStays) {
  ORVA_REQUIRE_PEER(SettingsTest::SampleLogic::Problem());
  // Without the account setting the component has no account to read, so this message stands for
  // opening and for Done alike.
  const wchar_t kNoAccount[] = L"There is no account for component 'agentCore' in the configuration.";
  // The two columns differ because opening reads the stored login and password, while Done writes
  // them: a missing one is reported first and then created. The administrator preference is the
  // reverse, unnoticed on opening and missed on Done.
  const struct {
    const char* left;
    const wchar_t* onOpen;  // empty: no message
    const wchar_t* onDone;  // empty: Done stores the account typed and goes on
  } settings[] = {
      {"settings.serviceUser.account", kNoAccount, kNoAccount},
      {"settings.serviceUser.login", L"Property 'settings.serviceUser.login' is not found.", L""},
      {"settings.serviceUser.password", L"Property 'settings.serviceUser.password' is not found.", L""},
      {"settings.serviceUser.passwordRequired", L"", L""},
      {"settings.serviceUser.administratorIsPrefered", L"",
       L"Property 'settings.serviceUser.administratorIsPrefered' is not found."},
  };
  const struct {
    const char* name;
    OpenLogonPage open;
  } pages[] = {
      {"ordinary page", &ShowLogonPage<PageLogonAccount>},
      {"domain controller page", &ShowLogonPage<PageLogonAccountDC>},
  };
  for (const auto& page : pages) {
    for (const auto& setting : settings) {
      SCOPED_TRACE(std::string(page.name) + " without " + setting.left);
      SettingsTest::SampleLogic sample;
      sample.Initialize(SampleUnitsWithout(setting.left));
      sample.logic->SetUpLocalServices();
      // The account typed below exists, has that password and is an administrator, which leaves
      // the missing setting as the thing that can stop Done.
      ASSERT_EQ(Platform::AddLocalUser(L"svc-admin", kServicePassword, {L"Administrators"}), 0u);
      SettingsPageHost host;
      page.open(host, sample.logic);
      EXPECT_EQ(ErrorLineTexts(host), ErrorLineOf(setting.onOpen));
      EXPECT_TRUE(host.EditEnabled(kUserNameControl));

      host.Type(kUserNameControl, L"svc-admin");
      host.Type(kPasswordControl, kServicePassword);
      EXPECT_TRUE(ErrorLineTexts(host).empty()) << "an edit takes the message away";
      ASSERT_TRUE(host.Button(kSettingsAcceptedCommand).enabled);
      host.ClickButton(kSettingsAcceptedCommand);
      EXPECT_EQ(ErrorLineTexts(host), ErrorLineOf(setting.onDone));
      const std::shared_ptr<AccountManagement> accounts = sample.logic->GetAccountManagement();
      if (setting.onDone[0]) {
        EXPECT_TRUE(host.commands.empty()) << "the page stays";
        // Two settings stop Done, and for the account setting there is no account to read back.
        // For the other, old-user still being stored shows that the refused Done did not overwrite
        // the login.
        if (std::wstring(setting.onDone) != kNoAccount) {
          EXPECT_EQ(accounts->GetAccountFor(L"agentCore")->GetCredentials().login, kLeftOverLogin);
        }
      } else {
        EXPECT_EQ(host.commands, std::vector<std::uint32_t>{kSettingsAcceptedCommand});
        const Credentials stored = accounts->GetAccountFor(L"agentCore")->GetCredentials();
        EXPECT_EQ(stored.login, L"svc-admin");
        EXPECT_EQ(stored.password, kServicePassword);
      }
    }
  }
}

}  // namespace
}  // namespace OrvaInstaller
