// What the summary blocks of the installer's own settings answer, read
// through the logic's services each time they are asked.

#include <gtest/gtest.h>

#include "ui/wizard/components/offered_components.h"
#include "ui/wizard/settings/drive_lines.h"
#include "ui/wizard/settings/panels/esx_panel.h"
#include "ui/wizard/settings/panels/http_proxy_panel.h"
#include "ui/wizard/settings/panels/installation_path_panel.h"
#include "ui/wizard/settings/panels/selected_components_panel.h"
#include "ui/wizard/settings/panels/user_account_panel.h"
#include "ui/wizard/support/recording_summary_wizard.h"
#include "ui/wizard/support/settings_logic.h"
#include "ui/wizard/support/settings_page_host.h"

namespace {

using namespace OrvaInstaller;
using SettingsTest::FakeProductExpert;
using SettingsTest::SettingsLogic;
namespace EI = EnterpriseInstaller;

constexpr std::uint64_t kPanelMiB = 1024 * 1024;

class SettingsPanelsATest : public ::testing::Test {
 protected:
  // The logic is built from this pointer, so units must be declared first. Tests add further units
  // through it later, and the panels are expected to see them.
  std::shared_ptr<EI::MemorySpecification> units = SettingsTest::MakeSettingsSpecification(L"C:\\Quorbel");
  std::shared_ptr<SettingsLogic> logic = std::make_shared<SettingsLogic>(units);
  // A made-up address that is not null. The tests just compare it with what GetPage returns; it
  // must not be dereferenced, as no page exists there.
  WizardPage* page = reinterpret_cast<WizardPage*>(0x1);
};

TEST_F(SettingsPanelsATest, EveryBlockOpensItsPageAndMayBeChanged) {
  SettingsTest::RecordingSummaryWizard wizard;
  // The wizard is declared before the panels and so is destroyed after them, which keeps the raw
  // pointer given to the components block valid.
  std::vector<std::shared_ptr<SettingsPanelTraits>> panels = {
      std::make_shared<PanelESX>(logic, page), std::make_shared<PanelHttpProxySettings>(logic, page),
      std::make_shared<PanelInstallationPath>(logic, page),
      std::make_shared<PanelSelectedComponents>(logic, page, &wizard),
      std::make_shared<PanelUserAccount>(logic, page, 0, L"agentCore", L"Logon", L"New User")};
  // Paired with the panels by index, so both lists must keep the same order. The last title is the
  // one passed to the constructor of the logon block.
  const std::vector<std::wstring> titles = {L"vCenter Server or ESXi host", L"HTTP proxy server", L"Installation path",
                                            L"What to install", L"Logon"};
  for (std::size_t i = 0; i < panels.size(); ++i) {
    EXPECT_EQ(panels[i]->GetTitle(), titles[i]);
    EXPECT_TRUE(panels[i]->IsChangeable());
    EXPECT_EQ(panels[i]->GetPage(), page);
  }
}

TEST_F(SettingsPanelsATest, EsxBlockShowsOnlyWhileTheEsxAgentIsInstalledAndNeedsAllThreeValues) {
  PanelESX panel(logic, page);
  EXPECT_FALSE(panel.IsShown());  // no unit
  // Host and user are filled and the password is empty, so the error expected below comes from a
  // single missing value.
  units->Add(TestSupport::MakeUnit({{"id", L"agentForEsx"},
                                    {"settings.esxServer.host", L"esx.example"},
                                    {"settings.esxServer.user", L"root"},
                                    {"settings.esxServer.password", L""}}));
  logic->MakeServices();
  // An agent that is kept needs no connection data, so the block stays hidden although its unit
  // now exists.
  logic->expert->actions[L"agentForEsx"] = EI::kActionKeep;
  EXPECT_FALSE(panel.IsShown());
  logic->expert->actions[L"agentForEsx"] = EI::kActionInstall;
  EXPECT_TRUE(panel.IsShown());
  EXPECT_TRUE(panel.HasError());
  EXPECT_EQ(panel.GetErrorText(), L"Required");
  logic->Set(L"agentForEsx", "settings.esxServer.password", L"secret");
  EXPECT_FALSE(panel.HasError());
  EXPECT_EQ(panel.GetValueText(), L"esx.example");
  // The password is set by now, so the error that returns here is due to the user alone. The host
  // is the only one of the three values that the block displays.
  logic->Set(L"agentForEsx", "settings.esxServer.user", L"");
  EXPECT_TRUE(panel.HasError());
}

TEST_F(SettingsPanelsATest, ProxyBlockShowsTheAddressOrDisabledAndAKeptCheckErrorInstead) {
  PanelHttpProxySettings panel(logic, page);
  EXPECT_EQ(panel.GetValueText(), L"Disabled");
  EXPECT_FALSE(panel.HasError());
  logic->Set(L"httpProxy", "settings.mode", L"custom");
  logic->Set(L"httpProxy", "settings.address", L"proxy.example:3128");
  EXPECT_EQ(panel.GetValueText(), L"proxy.example:3128");
  // An address without a port is shown with port 80, while "proxy.example:3128" above keeps its
  // own.
  logic->Set(L"httpProxy", "settings.address", L"proxy.example");
  EXPECT_EQ(panel.GetValueText(), L"proxy.example:80");

  // The mode goes back to none before the error is stored, which shows that a kept check error
  // counts even while no proxy is in use.
  logic->Set(L"httpProxy", "settings.mode", L"none");
  logic->GetHttpProxySettings()->SetCheckError(
      Common::Error(COMMON_ERROR_LOCATION, 0x80070005, L"Failed to connect to HTTP proxy server 'p:1'."));
  EXPECT_TRUE(panel.HasError());
  EXPECT_EQ(panel.GetErrorText(), L"Failed to connect to HTTP proxy server 'p:1'.");
}

TEST_F(SettingsPanelsATest, ProxyBlockShowsForTheAgentCoreOrAManagementServerBeingInstalled) {
  PanelHttpProxySettings panel(logic, page);
  EXPECT_TRUE(panel.IsShown());
  logic->expert->actions[L"agentCore"] = EI::kActionKeep;
  EXPECT_FALSE(panel.IsShown());
  // No action is set for the new unit, and it counts as being installed. That alone brings the
  // block back while the agent core is still kept.
  units->Add(TestSupport::MakeUnit({{"id", L"managementServer"}}));
  EXPECT_TRUE(panel.IsShown());
  // An upgrade is not an installation here: with the core kept and the server upgraded, the block
  // hides.
  logic->expert->actions[L"managementServer"] = EI::kActionUpgrade;
  EXPECT_FALSE(panel.IsShown());
}

TEST_F(SettingsPanelsATest, PathBlockListsUpToTwoDrivesAfterEnoughSpace) {
  PanelInstallationPath panel(logic, page);
  EXPECT_EQ(panel.GetValueText(), L"C:\\Quorbel");
  logic->disk->drives = {{L"C", 10 * kPanelMiB, 10 * kPanelMiB, 0}};
  EXPECT_EQ(panel.GetValueText(), L"C:\\Quorbel\nMore than 10 MB required on C:");
  // Three drives are given and two are named; E is dropped without any hint that there are more.
  logic->disk->drives = {{L"C", 10 * kPanelMiB, 10 * kPanelMiB, 0},
                         {L"D", 2 * kPanelMiB, 2 * kPanelMiB, 0},
                         {L"E", kPanelMiB, kPanelMiB, 0}};
  EXPECT_EQ(panel.GetValueText(), L"C:\\Quorbel\nMore than 10 MB required on C:\nMore than 2 MB required on D:");
  EXPECT_FALSE(panel.HasError());

  // The drive list is left as it was, so the bare path below shows that the drive lines depend on
  // there being enough space. The shortage is told by the error text instead.
  logic->disk->enough = false;
  EXPECT_TRUE(panel.HasError());
  EXPECT_EQ(panel.GetValueText(), L"C:\\Quorbel");
  EXPECT_EQ(panel.GetErrorText(), L"Not enough space");
  // For an .mst file the space on this machine does not matter, so the shortage stops being an
  // error.
  logic->SwitchToMstServices();
  EXPECT_FALSE(panel.HasError());
}

// For the same drives the block names what the installation leaves on each,
// while the folder page names what it needs there as it runs, and what
// stays after it when that is less.
TEST_F(SettingsPanelsATest, PathBlockNamesWhatStaysAndTheFolderPageWhatTheRunNeeds) {
  // The first size is what stays on the drive and the second what the run needs. From 10 and 30
  // the block names 10, and the page names 30 with 10 in brackets; equal sizes drop the brackets.
  // Drives are sorted by letter, and one that needs nothing is left out before the first two are
  // taken, so E, D with zeros and C give C and E. The last size is 500 or 0 without changing the
  // lines.
  const struct {
    const char* name;
    std::vector<DriveUsage> drives;
    std::wstring block;
    std::vector<std::wstring> page;
  } cases[] = {
      {"installation files kept on the drive meanwhile",
       {{L"C", 10 * kPanelMiB, 30 * kPanelMiB, 500 * kPanelMiB}},
       L"C:\\Quorbel\nMore than 10 MB required on C:",
       {L"Disk C must have more than 30 MB of free space (10 MB after installation)"}},
      {"nothing kept meanwhile",
       {{L"C", 10 * kPanelMiB, 10 * kPanelMiB, 500 * kPanelMiB}},
       L"C:\\Quorbel\nMore than 10 MB required on C:",
       {L"Disk C must have more than 10 MB of free space"}},
      {"drives out of order and one that needs nothing",
       {{L"E", 5 * kPanelMiB, 6 * kPanelMiB, 0}, {L"D", 0, 0, 0}, {L"C", 10 * kPanelMiB, 30 * kPanelMiB, 0}},
       L"C:\\Quorbel\nMore than 10 MB required on C:\nMore than 5 MB required on E:",
       {L"Disk C must have more than 30 MB of free space (10 MB after installation)",
        L"Disk E must have more than 6 MB of free space (5 MB after installation)"}},
      {"three drives name the first two",
       {{L"C", 10 * kPanelMiB, 30 * kPanelMiB, 0}, {L"D", 2 * kPanelMiB, 2 * kPanelMiB, 0},
        {L"E", kPanelMiB, 3 * kPanelMiB, 0}},
       L"C:\\Quorbel\nMore than 10 MB required on C:\nMore than 2 MB required on D:",
       {L"Disk C must have more than 30 MB of free space (10 MB after installation)",
        L"Disk D must have more than 2 MB of free space"}},
  };
  PanelInstallationPath panel(logic, page);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    logic->disk->drives = c.drives;
    EXPECT_EQ(panel.GetValueText(), c.block);
    std::vector<std::wstring> requirements;
    // The page's lines are made by the helper from the same disk answer the block has just used,
    // so no folder page has to be created.
    for (const DriveLines& lines : MakeDriveLines(logic->disk->GetDrivesUsage())) {
      requirements.push_back(lines.requirement);
    }
    EXPECT_EQ(requirements, c.page);
  }
}

TEST_F(SettingsPanelsATest, PathBlockShowsOnlyForANewInstallation) {
  PanelInstallationPath panel(logic, page);
  EXPECT_TRUE(panel.IsShown());
  // An upgrade hides the block just as an installed product does. The components block further
  // down treats these two verdicts differently.
  for (auto verdict : {FakeProductExpert::Verdict::kInstalled, FakeProductExpert::Verdict::kUpgrade}) {
    logic->productExpert->verdict = verdict;
    EXPECT_FALSE(panel.IsShown());
  }
}

// Adds a components block that exists before any component does, so each test relies on the block
// reading the specification when asked. The base class is constructed first, which makes logic and
// page ready for the panel; wizard has to stay declared above panel, which takes its address.
class ComponentsPanelTest : public SettingsPanelsATest {
 protected:
  // Components in tree order; selected ones named in `selected`.
  void AddComponents(const std::vector<std::wstring>& ids, const std::wstring& selected, bool withTree = true) {
    std::wstring children;
    for (const std::wstring& id : ids) {
      // The id is searched for as plain text in `selected`, so ids in one test must not be
      // contained in one another: "c1" would also be found in "c10".
      units->Add(TestSupport::MakeUnit({{"id", id},
                                        {"displayName", L"Name of " + id},
                                        {"selection.state", selected.find(id) != std::wstring::npos ? L"1" : L"0"}}));
      children += (children.empty() ? L"" : L", ") + id;
    }
    if (!withTree) return;
    // "agents" has no unit of its own and is therefore named in the groups. For c1 and c2 the list
    // reads "root: agents, c1, c2".
    units->Add(TestSupport::MakeUnit(
        {{"id", L"guiTree"}, {"adjacencyList", L"root: agents, " + children}, {"groups", L"agents"}}));
  }
  SettingsTest::RecordingSummaryWizard wizard;
  PanelSelectedComponents panel{logic, page, &wizard};
};

TEST_F(ComponentsPanelTest, NamesThreeSelectedComponentsInTreeOrderAndCountsTheRest) {
  logic->SwitchToMstServices();
  // c3 is not selected, so the three names are c1, c2 and c4, and c5 and c6 make up the "2 more".
  // The MST services are used because ids like these would be out of scope on the local machine.
  AddComponents({L"c1", L"c2", L"c3", L"c4", L"c5", L"c6"}, L"c1 c2 c4 c5 c6");
  EXPECT_EQ(panel.GetValueText(), L"Name of c1\nName of c2\nName of c4  and 2 more...");
}

TEST_F(ComponentsPanelTest, ExactlyThreeGiveNoSuffixAndNoneGiveNothing) {
  logic->SwitchToMstServices();
  AddComponents({L"c1", L"c2", L"c3"}, L"c1 c2 c3");
  EXPECT_EQ(panel.GetValueText(), L"Name of c1\nName of c2\nName of c3");
  // With nothing selected the value is an empty text, without a suffix or a placeholder.
  for (const wchar_t* id : {L"c1", L"c2", L"c3"}) logic->Set(id, "selection.state", L"0");
  EXPECT_EQ(panel.GetValueText(), L"");
}

TEST_F(ComponentsPanelTest, OnThisMachineOnlyTheOfferedComponentsCount) {
  // Two of the three are selected, but agentForWindows is outside the local scope, which leaves
  // trayMonitor as the single name.
  AddComponents({L"agentForWindows", L"trayMonitor", L"commandLine"}, L"agentForWindows trayMonitor");
  EXPECT_EQ(panel.GetValueText(), L"Name of trayMonitor");
  EXPECT_FALSE(panel.HasError());
  logic->Set(L"trayMonitor", "selection.state", L"0");
  // The agent core and the agent for Windows are selected, but out of scope.
  EXPECT_TRUE(panel.HasError());
  EXPECT_EQ(panel.GetErrorText(), L"Required");
  // The local scope does not apply to an .mst file, so the components that were selected but out
  // of scope now count and the error goes.
  logic->SwitchToMstServices();
  EXPECT_FALSE(panel.HasError());
}

TEST_F(ComponentsPanelTest, ASetWithoutATreeNamesTheFlatListThePageOffers) {
  // All four are selected and no tree unit is added. agentForWindows falls to the scope and
  // mediaBuilder to its supportive mark, set below, which leaves trayMonitor and commandLine.
  AddComponents({L"trayMonitor", L"agentForWindows", L"commandLine", L"mediaBuilder"},
                L"trayMonitor agentForWindows commandLine mediaBuilder", false);
  logic->Set(L"mediaBuilder", "selection.supportive", L"1");
  // The files' own order, the scope kept, supportive units left out: as the page.
  EXPECT_EQ(panel.GetValueText(), L"Name of trayMonitor\nName of commandLine");
  // The page's own function must give the same two ids in the same order, so that block and page
  // cannot drift apart. It lists what is offered, which matches the block here because everything
  // offered is also selected.
  EXPECT_EQ(OfferedComponentIds(logic->GetSpecification(), EI::CreateSelection(logic->GetSpecification()),
                                LocalComponentScope()),
            (std::vector<std::wstring>{L"trayMonitor", L"commandLine"}));
}

TEST_F(ComponentsPanelTest, SupportiveUnitsAloneAreNoSelectionUnlessTheProductIsInstalled) {
  logic->SwitchToMstServices();
  // c1 is added unselected, and the agent core is marked supportive below, so no ordinary
  // component is left in the selection.
  AddComponents({L"c1"}, L"");
  logic->Set(L"agentCore", "selection.supportive", L"1");
  EXPECT_TRUE(panel.HasError());
  logic->productExpert->verdict = FakeProductExpert::Verdict::kInstalled;
  EXPECT_FALSE(panel.HasError());
  // An upgrade still needs a real selection, so the error returns; an installed product is the one
  // verdict here that does without.
  logic->productExpert->verdict = FakeProductExpert::Verdict::kUpgrade;
  EXPECT_TRUE(panel.HasError());
}

TEST_F(ComponentsPanelTest, ShownWhileSettingsPagesReturnToTheSummary) {
  EXPECT_TRUE(panel.IsShown());
  // Once settings pages no longer lead back to the summary, the block hides, whatever is selected.
  wizard.returnsToSummary = false;
  EXPECT_FALSE(panel.IsShown());
}

TEST_F(ComponentsPanelTest, AComponentOfTheTreeWithoutAUnitIsTheSpecificationsError) {
  logic->SwitchToMstServices();
  // "ghost" is neither a group nor a unit. The panel already exists at this point; the error is
  // thrown when the value is asked for.
  units->Add(TestSupport::MakeUnit({{"id", L"guiTree"}, {"adjacencyList", L"root: ghost"}, {"groups", L""}}));
  EXPECT_THROW(panel.GetValueText(), Common::Error);
}

// The logon blocks of both kinds over one machine, account and component
// state.
TEST_F(SettingsPanelsATest, LogonBlocksFollowTheMachineKindTheAccountAndTheComponentState) {
  // One row holds the full input for both blocks and the answers expected from each. The same
  // stored account is read by both kinds, so a row shows how one state looks to each of them.
  struct Case {
    const char* name;
    bool domainController;
    const wchar_t* account;  // "system", "new" or "custom"
    const wchar_t* login;
    const wchar_t* password;
    const wchar_t* passwordRequired;
    // The action says whether the component is being installed now, the resulting state whether it
    // will be there afterwards. "Keep" with "absent" stands for a removed component, which needs
    // no account.
    std::uint32_t action, resulting;
    // Kind 0 then kind 1: shown, error, value.
    bool shown0, error0;
    std::wstring value0;
    bool shown1, error1;
    std::wstring value1;
  };
  const std::uint32_t install = EI::kActionInstall, keep = EI::kActionKeep, present = EI::kFeaturePresent,
                      absent = EI::kFeatureAbsent;
  // Kind 1 accepts just a custom account, so "system" and "new" give it an error and an empty
  // value. A custom account needs a login, and a password when passwordRequired is "1". A kept
  // component hides its block unless the ordinary one has an error: without a login it shows, with
  // DOM\svc it does not. A component that will be absent has no error at all.
  const Case cases[] = {
      {"system, member", false, L"system", L"", L"", L"0", install, present, true, false, L"Use service user accounts",
       false, true, L""},
      {"new, member", false, L"new", L"", L"", L"0", install, present, true, false,
       L"Create a new account (Tarnwell Agent User)", false, true, L""},
      {"system, domain controller", true, L"system", L"", L"", L"0", install, present, false, false,
       L"Use service user accounts", true, true, L""},
      {"new, domain controller", true, L"new", L"", L"", L"0", install, present, false, false,
       L"Create a new account (Tarnwell Agent User)", true, true, L""},
      {"custom complete", false, L"custom", L"DOM\\svc", L"pw", L"1", install, present, true, false, L"DOM\\svc", false,
       false, L"DOM\\svc"},
      {"custom without a needed password", false, L"custom", L"DOM\\svc", L"", L"1", install, present, true, true,
       L"DOM\\svc", false, true, L"DOM\\svc"},
      {"custom without a password it may lack", false, L"custom", L"DOM\\svc", L"", L"0", install, present, true, false,
       L"DOM\\svc", false, false, L"DOM\\svc"},
      {"custom without login, kept installed", false, L"custom", L"", L"pw", L"0", keep, present, true, true, L"",
       false, true, L""},
      {"custom complete, kept installed", false, L"custom", L"DOM\\svc", L"pw", L"0", keep, present, false, false,
       L"DOM\\svc", false, false, L"DOM\\svc"},
      {"custom without login, removed", false, L"custom", L"", L"", L"0", keep, absent, false, false, L"", false, false,
       L""},
      {"system, kept installed", false, L"system", L"", L"", L"0", keep, present, false, false,
       L"Use service user accounts", false, true, L""},
  };
  // The logic is shared by all rows, so each row sets every input it depends on; one left out
  // would carry over from the row before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    logic->machine->domainController = c.domainController;
    logic->Set(L"agentCore", "settings.serviceUser.account", c.account);
    logic->Set(L"agentCore", "settings.serviceUser.login", c.login);
    logic->Set(L"agentCore", "settings.serviceUser.password", c.password);
    logic->Set(L"agentCore", "settings.serviceUser.passwordRequired", c.passwordRequired);
    logic->expert->actions[L"agentCore"] = c.action;
    logic->expert->resulting[L"agentCore"] = c.resulting;
    PanelUserAccount ordinary(logic, page, 0, L"agentCore", L"Logon", L"Tarnwell Agent User");
    PanelUserAccount controller(logic, page, 1, L"agentCore", L"Logon", L"Tarnwell Agent User");
    EXPECT_EQ(ordinary.IsShown(), c.shown0);
    EXPECT_EQ(ordinary.HasError(), c.error0);
    EXPECT_EQ(ordinary.GetValueText(), c.value0);
    EXPECT_EQ(controller.IsShown(), c.shown1 && c.domainController);
    // HasError is checked for hidden blocks too. For "system, member" the block of kind 1 is
    // hidden and still reports an error, so a caller has to ask IsShown before it counts errors.
    EXPECT_EQ(controller.HasError(), c.error1);
    EXPECT_EQ(controller.GetValueText(), c.value1);
  }
}

TEST_F(SettingsPanelsATest, LogonBlocksOfAHyperVClusterNodeAndOfAMissingComponent) {
  PanelUserAccount ordinary(logic, page, 0, L"agentCore", L"Logon", L"User");
  PanelUserAccount controller(logic, page, 1, L"agentCore", L"Logon", L"User");
  // A cluster node swaps the two blocks just as a domain controller does, without the domain
  // controller flag being set. Both panels were made before this change and must follow it.
  logic->machine->hyperVClusterNode = true;
  EXPECT_FALSE(ordinary.IsShown());
  EXPECT_TRUE(controller.IsShown());
  EXPECT_EQ(controller.GetErrorText(), L"Required");
  // Transform generation knows no machine: the ordinary block.
  logic->SwitchToMstServices();
  EXPECT_TRUE(ordinary.IsShown());
  EXPECT_FALSE(controller.IsShown());
  // A block whose component is not in the specification stays hidden instead of failing.
  PanelUserAccount missing(logic, page, 0, L"agentForSql", L"Logon", L"User");
  EXPECT_FALSE(missing.IsShown());
}

}  // namespace
