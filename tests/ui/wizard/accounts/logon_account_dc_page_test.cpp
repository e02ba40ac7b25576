// The logon-account page of domain controllers and cluster nodes: its warning
// for each kind of machine, and the account chooser checked as on the
// ordinary page.

#include "ui/wizard/accounts/logon_account_dc_page.h"

#include <gtest/gtest.h>

#include "installer/domain/experts/component_expert.h"
#include "installer/framework/accounts/account_management.h"
#include "platform/security/accounts.h"
#include "ui/wizard/frame/wizard_base.h"
#include "ui/wizard/support/sample_logic.h"
#include "ui/wizard/support/settings_page_host.h"

namespace OrvaInstaller {
namespace {

using SettingsTest::InstalledComponentExpert;
using SettingsTest::kServicePassword;
using SettingsTest::LogicWithExpert;
using SettingsTest::SettingsPageHost;

// Used in two ways: as the beginning of the text ChooseLogonAccountWarning() returns for an
// upgrade, and as the complete warning on the page.
const std::wstring kPasswordOnly =
    L"Specify the account password. The installer will use this account to update the service.";

// Answers each question from its constructor arguments, with no link between them, so a test can
// combine kinds of machine freely. A clustered SQL Server is reported as absent in every
// combination.
class ScriptedMachine : public MachineType {
 public:
  ScriptedMachine(bool readOnly, bool controller, bool member, bool clusterNode)
      : readOnly_(readOnly), controller_(controller), member_(member), clusterNode_(clusterNode) {}
  bool IsReadOnlyDomainController() override { return readOnly_; }
  bool IsDomainController() override { return controller_; }
  bool IsDomainMember() override { return member_; }
  bool IsHyperVClusterNode() override { return clusterNode_; }
  bool HasClusteredSqlServer() override { return false; }

 private:
  bool readOnly_, controller_, member_, clusterNode_;
};

TEST(LogonAccountWarningTest, TheFirstKindOfMachineThatFitsChoosesTheText) {
  // The cases run from the strongest kind to the weakest, and the earlier ones leave weaker kinds
  // true too. The first sets all four flags and still gets the read-only text. The last is a
  // controller whose upgrade flag outranks its kind.
  const struct {
    const char* name;
    bool readOnly, controller, member, clusterNode;
    bool upgrade;
    // The start for "controller" includes the full stop, so the cluster wording "is a domain
    // controller and a node" cannot pass for it.
    std::wstring start;  // the text begins so
  } cases[] = {
      {"read-only controller and cluster node", true, true, true, true, false,
       L"This machine is a read-only domain controller."},
      {"controller and cluster node", false, true, true, true, false,
       L"This machine is a domain controller and a node of a Hyper-V cluster."},
      {"controller", false, true, true, false, false, L"This machine is a domain controller. Specify"},
      {"cluster node", false, false, true, true, false, L"This machine is a node of a Hyper-V cluster."},
      {"domain member", false, false, true, false, false, L"This machine is a domain member."},
      {"upgrade of a controller", false, true, true, false, true, kPasswordOnly},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedMachine machine(c.readOnly, c.controller, c.member, c.clusterNode);
    // With position 0, rfind() tests for a prefix: it gives 0 if the text begins with c.start and
    // npos otherwise, even if the words occur further on.
    EXPECT_EQ(ChooseLogonAccountWarning(machine, c.upgrade).rfind(c.start, 0), 0u);
  }
  ScriptedMachine workstation(false, false, false, false);
  EXPECT_EQ(ChooseLogonAccountWarning(workstation, false), L"");
  ScriptedMachine readOnly(true, true, true, false);
  EXPECT_NE(ChooseLogonAccountWarning(readOnly, false).find(L"<url=\"https://"), std::wstring::npos)
      << "the article is a link";
}

class LogonAccountDcPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ORVA_REQUIRE_PEER(SettingsTest::SampleLogic::Problem());
    // Set before sample_.SetUp(), so that the sample is set up over the logic object the test
    // holds, whose expert a test can replace.
    sample_.logic = logic_;
    sample_.SetUp();
    ASSERT_EQ(Platform::AddLocalUser(L"svc-admin", kServicePassword, {L"Administrators"}), 0u);
    logic_->GetSpecification()->Get(L"agentCore")->SetProperty("settings.serviceUser.administratorIsPrefered", L"1");
  }
  // Separate from SetUp(), because a test may first have to change the stored account or the
  // expert that the page starts from.
  void Open() {
    page_ = new PageLogonAccountDC(&host_, logic_, nullptr, L"agentCore");
    host_.ShowAsWizard(page_);
  }
  // Asks the account management again on each call, so an expectation after Done sees what is
  // stored by then.
  std::shared_ptr<Account> StoredAccount() { return logic_->GetAccountManagement()->GetAccountFor(L"agentCore"); }

  std::shared_ptr<LogicWithExpert> logic_ = std::make_shared<LogicWithExpert>();
  SettingsTest::SampleLogic sample_;
  SettingsPageHost host_;
  PageLogonAccountDC* page_ = nullptr;
};

TEST_F(LogonAccountDcPageTest, AServiceAccountOffersNothingAndDoneWaitsForAnExistingAccount) {
  Open();
  EXPECT_EQ(page_->GetWarning()->GetText(), L"") << "the sample machine is in no domain";
  EXPECT_EQ(host_.Text(kUserNameControl), L"");
  EXPECT_FALSE(host_.Button(kSettingsAcceptedCommand).enabled);
  host_.Type(kUserNameControl, L"svc-admin");
  // A name alone does not enable Done; the password typed next does.
  EXPECT_FALSE(host_.Button(kSettingsAcceptedCommand).enabled);
  host_.Type(kPasswordControl, kServicePassword);
  ASSERT_TRUE(host_.Button(kSettingsAcceptedCommand).enabled);
  host_.ClickButton(kSettingsAcceptedCommand);
  EXPECT_EQ(host_.commands, (std::vector<std::uint32_t>{kSettingsAcceptedCommand}));
  // The login is stored as typed, without a machine name in front.
  EXPECT_EQ(StoredAccount()->GetCredentials().login, L"svc-admin");
  EXPECT_EQ(StoredAccount()->GetCredentials().password, kServicePassword);
}

TEST_F(LogonAccountDcPageTest, ARefusedAccountSaysWhyAndTheFixedNameOfAnUpgradeStaysFixed) {
  // No such user exists on the machine, so the check on Done must refuse it. This and the expert
  // below are set before Open(), which shows the page in its upgrade form.
  StoredAccount()->SetCustomAccount({L"gone-user", L"old"});
  logic_->expert = std::make_shared<InstalledComponentExpert>();
  Open();
  EXPECT_EQ(page_->GetWarning()->GetText(), kPasswordOnly);
  EXPECT_EQ(host_.Text(kUserNameControl), L"gone-user");
  EXPECT_FALSE(host_.EditEnabled(kUserNameControl));
  // No password is typed here: the account was stored with one, so Done can be pressed at once.
  host_.ClickButton(kSettingsAcceptedCommand);
  EXPECT_TRUE(host_.commands.empty());
  EXPECT_TRUE(host_.ShowsText(
      L"The specified account 'gone-user' does not exist. Enter the correct specified account manually."));
  EXPECT_FALSE(host_.EditEnabled(kUserNameControl)) << "unlike the ordinary page";
  EXPECT_EQ(StoredAccount()->GetCredentials().password, L"old");
  // Typing hides the message but stores nothing; after Back the stored password is still "old",
  // not "new".
  host_.Type(kPasswordControl, L"new");
  EXPECT_FALSE(host_.ShowsText(
      L"The specified account 'gone-user' does not exist. Enter the correct specified account manually."));
  host_.ClickButton(kBackCommand);
  EXPECT_EQ(host_.commands, (std::vector<std::uint32_t>{kBackCommand}));
  EXPECT_EQ(StoredAccount()->GetCredentials().password, L"old");
}

}  // namespace
}  // namespace OrvaInstaller
