// The component page over a small specification: rows in tree order within
// the edition's scope, the selection rules shown at once, Done only with a
// selection, Back restoring what the page was shown with.

#include "ui/wizard/components/select_components_page.h"

#include <gtest/gtest.h>

#include <optional>

#include "installer/domain/selection/selection.h"
#include "installer/framework/logic/mst_mode_scope.h"
#include "support/specification_tables.h"
#include "ui/wizard/frame/wizard_base.h"
#include "ui/wizard/support/sample_logic.h"
#include "ui/wizard/support/settings_page_host.h"

namespace OrvaInstaller {
namespace {

using SettingsTest::SettingsPageHost;
using TestSupport::MakeSpecification;
namespace EI = EnterpriseInstaller;

// The component page is built over a small specification in a test host, clicked as a user would,
// and then checked on both sides: the widgets it shows and the selection.state properties it
// writes. The fixture's Start fills the logic, creates the page with the scope, shows it and lays
// it out at 512 by 512. Available components take consecutive commands in the order they are
// listed, so a row's command depends on the specification in use. Two tests build the page
// themselves because they need transform mode entered first.
constexpr std::uint32_t kSqlRow = kFirstComponentRowCommand;
// The group "tools" stands between the agent and this component in the tree but takes no command,
// so the numbering goes on with 1.
constexpr std::uint32_t kCommandLineRow = kFirstComponentRowCommand + 1;
constexpr std::uint32_t kTrayRow = kFirstComponentRowCommand + 2;

// The scope says which components may appear, not their order: the sample set's tree lists the
// tray monitor before the command-line tool, and the page follows the tree.
const std::vector<std::wstring> kScope = {L"agentForSql", L"commandLine", L"trayMonitor", L"mediaBuilder"};

// "other" lies outside the scope; the command-line tool needs the tray
// monitor; the media builder cannot be installed here.
EI::SpecificationPtr ComponentsSpecification(const std::wstring& sqlExternal = L"0") {
  // The list gives a node and its children per semicolon-separated entry. "tools" appears there
  // and in "groups" but has no unit of its own, so it is structure and not something to select.
  return MakeSpecification({
      {{"id", L"guiTree"},
       {"adjacencyList", L"root: agentForSql, tools, other; tools: commandLine, trayMonitor, mediaBuilder"},
       {"groups", L"tools"}},
      {{"id", L"agentForSql"}, {"displayName", L"Agent for SQL Server"}, {"note", L"(needs SQL Server)"},
       {"external", sqlExternal}, {"selection.state", L"1"}},
      {{"id", L"commandLine"}, {"displayName", L"Command-Line Tool"}, {"selection.state", L"0"},
       {"selection.depends", L"trayMonitor"}},
      {{"id", L"trayMonitor"}, {"displayName", L"Tray Monitor"}, {"selection.state", L"0"}},
      {{"id", L"mediaBuilder"}, {"displayName", L"Media Builder"}, {"selection.state", L"0"},
       {"selection.disabled", L"1"}, {"selection.disabled.reason", L"Not on this system."}},
      {{"id", L"other"}, {"displayName", L"Other Component"}, {"selection.state", L"1"}},
  });
}

class SelectComponentsPageTest : public ::testing::Test {
 protected:
  // The default argument is evaluated at each call, so a test that changes its specification does
  // not affect the next one.
  void Start(EI::SpecificationPtr specification = ComponentsSpecification()) {
    sample_.Initialize(std::move(specification));
    page_ = new PageSelectComponents(&host_, sample_.logic, kScope);
    page_->Show();
    host_.Present(512, 512);
  }
  // Reads the specification rather than the check box, so it shows what the page stored. A value
  // other than 1 counts as not selected.
  bool Selected(const wchar_t* id) { return sample_.logic->GetSpecification()->Get(id)->GetProperty("selection.state") == L"1"; }
  // Buttons and check boxes are left out. The order of the result matters, since the tests compare
  // it as a whole list.
  std::vector<std::wstring> Labels() {
    std::vector<std::wstring> texts;
    for (const PagesTest::Widget& widget : host_.Visible()) {
      if (widget.kind == "label" || widget.kind == "link") texts.push_back(widget.text);
    }
    return texts;
  }

  // Members are destroyed in reverse order, so the host window goes before the logic that its page
  // works on.
  SettingsTest::SampleLogic sample_;
  SettingsPageHost host_;
  PageSelectComponents* page_ = nullptr;
};

TEST_F(SelectComponentsPageTest, OffersTheScopeInTreeOrderAndListsWhatCannotBeInstalledApart) {
  ORVA_REQUIRE_PEER(SettingsTest::SampleLogic::Problem());
  Start();
  // The agent's note follows its name because the agent is selected. "other" is selected as well
  // but lies outside the scope, so it is missing here, and the media builder has moved from its
  // place in the tree to the section at the end.
  EXPECT_EQ(Labels(), (std::vector<std::wstring>{L"What to install", L"Agent for SQL Server", L"(needs SQL Server)",
                                                  L"Command-Line Tool", L"Tray Monitor",
                                                  L"The following components cannot be installed:", L"Media Builder",
                                                  L"Show details"}));
  EXPECT_TRUE(host_.Checked(kSqlRow));
  EXPECT_FALSE(host_.Checked(kCommandLineRow));
  EXPECT_FALSE(host_.ShowsId(kFirstComponentRowCommand + 3));  // the unavailable one takes no command
  host_.ClickText(L"Show details");
  EXPECT_TRUE(host_.Shows("label", L"Not on this system."));
  // The link is found by its caption, so this click works only if the first one changed "Show" to
  // "Hide".
  host_.ClickText(L"Hide details");
  EXPECT_FALSE(host_.Shows("label", L"Not on this system."));
  EXPECT_TRUE(host_.Shows("link", L"Show details"));
}

TEST_F(SelectComponentsPageTest, WithEverythingAvailableThereIsNoUnavailableSection) {
  ORVA_REQUIRE_PEER(SettingsTest::SampleLogic::Problem());
  EI::SpecificationPtr specification = ComponentsSpecification();
  // Changed before Start, so that the page is built with the media builder available. It then
  // takes the fourth command, first plus 3, after the agent, the command-line tool and the tray
  // monitor.
  specification->Get(L"mediaBuilder")->SetProperty("selection.disabled", L"0");
  Start(specification);
  EXPECT_TRUE(host_.Shows("label", L"Media Builder"));
  EXPECT_TRUE(host_.ShowsId(kFirstComponentRowCommand + 3));
  EXPECT_FALSE(host_.Shows("label", L"The following components cannot be installed:"));
  EXPECT_FALSE(host_.Shows("link", L"Show details"));
}

TEST_F(SelectComponentsPageTest, AClickOnANameAppliesTheSelectionRulesToEveryRow) {
  ORVA_REQUIRE_PEER(SettingsTest::SampleLogic::Problem());
  Start();
  // The click lands on the caption and not on the box, which must have the same effect as ticking
  // the box.
  host_.Click(host_.Find("label", L"Command-Line Tool"));
  EXPECT_TRUE(host_.Checked(kCommandLineRow));
  EXPECT_TRUE(host_.Checked(kTrayRow)) << "what it depends on comes with it";
  EXPECT_TRUE(Selected(L"commandLine"));
  EXPECT_TRUE(Selected(L"trayMonitor"));
  // The dependency now works the other way: clearing the tray monitor must also clear the
  // command-line tool that needs it.
  host_.Click(host_.WithId(kTrayRow));
  EXPECT_FALSE(host_.Checked(kTrayRow));
  EXPECT_FALSE(host_.Checked(kCommandLineRow)) << "what depends on it goes with it";
  EXPECT_FALSE(Selected(L"commandLine"));
}

TEST_F(SelectComponentsPageTest, DoneNeedsOneSelectedComponentAndANoteShowsOnlyWhileSelected) {
  ORVA_REQUIRE_PEER(SettingsTest::SampleLogic::Problem());
  Start();
  EXPECT_TRUE(host_.Button(kComponentsDoneCommand).enabled);
  // The agent was the one selected row. "other" still has state 1 in the specification, yet Done
  // goes grey, so a selection outside the scope does not count.
  host_.Click(host_.WithId(kSqlRow));
  EXPECT_FALSE(host_.Button(kComponentsDoneCommand).enabled);
  EXPECT_FALSE(host_.Shows("label", L"(needs SQL Server)"));
  // A click on the disabled button must not reach the host as a command; the empty list also makes
  // the exact comparison at the end meaningful.
  host_.ClickButton(kComponentsDoneCommand);
  EXPECT_TRUE(host_.commands.empty());
  host_.Click(host_.Find("label", L"Tray Monitor"));
  EXPECT_TRUE(host_.Button(kComponentsDoneCommand).enabled);
  host_.ClickButton(kComponentsDoneCommand);
  EXPECT_EQ(host_.commands, (std::vector<std::uint32_t>{kComponentsDoneCommand}));
}

TEST_F(SelectComponentsPageTest, BackPutsBackTheSelectionOfTheLatestShowing) {
  ORVA_REQUIRE_PEER(SettingsTest::SampleLogic::Problem());
  Start();
  // This selects the command-line tool and, with it, the tray monitor. Had Back returned to the
  // first showing, both would end up cleared.
  host_.Click(host_.Find("label", L"Command-Line Tool"));
  page_->Show();  // shown again: this selection is the one Back returns to
  host_.Pump();
  host_.Click(host_.WithId(kSqlRow));
  host_.Click(host_.WithId(kTrayRow));
  // Both must really be cleared first, or the checks after Back would pass without anything having
  // been restored. The command-line tool went with the tray monitor.
  ASSERT_FALSE(Selected(L"agentForSql"));
  ASSERT_FALSE(Selected(L"commandLine"));
  host_.ClickButton(kBackCommand);
  EXPECT_EQ(host_.commands, (std::vector<std::uint32_t>{kBackCommand}));
  EXPECT_TRUE(Selected(L"agentForSql"));
  EXPECT_TRUE(Selected(L"commandLine"));
  EXPECT_TRUE(Selected(L"trayMonitor"));
  EXPECT_TRUE(Selected(L"other"));
}

TEST_F(SelectComponentsPageTest, AComponentDisabledMeanwhileIsGreyAndIgnoresClicks) {
  ORVA_REQUIRE_PEER(SettingsTest::SampleLogic::Problem());
  Start();
  // The change is made in the specification directly, past the page, which shows it only at its
  // next refresh.
  EI::CreateSelection(sample_.logic->GetSpecification())
      ->Disable(sample_.logic->GetSpecification()->Get(L"trayMonitor"), L"Not now.");
  // Two clicks clear the agent and select it again, so the refresh leaves its state as it was.
  host_.Click(host_.WithId(kSqlRow));  // any change refreshes every row
  host_.Click(host_.WithId(kSqlRow));
  EXPECT_FALSE(host_.WithId(kTrayRow).enabled);
  host_.Click(host_.Find("label", L"Tray Monitor"));
  EXPECT_FALSE(Selected(L"trayMonitor"));
  EXPECT_FALSE(host_.Checked(kTrayRow));
}

TEST_F(SelectComponentsPageTest, TransformGenerationOffersEveryComponentOfTheTree) {
  ORVA_REQUIRE_PEER(SettingsTest::SampleLogic::Problem());
  sample_.Initialize(ComponentsSpecification());
  MstModeScope transform(sample_.logic);
  // Fetched after transform mode is entered, because the logic then works on another
  // specification: it has an agentCore unit, which the one passed to Initialize lacks.
  const EI::SpecificationPtr generation = sample_.logic->GetSpecification();
  // agentCore is not in kScope, so its row appearing shows that the scope does not limit the page
  // in this mode. Two components give the commands first and first plus 1.
  generation->Get(L"guiTree")->SetProperty("adjacencyList", L"root: agentCore, trayMonitor");
  generation->Get(L"guiTree")->SetProperty("groups", L"");
  page_ = new PageSelectComponents(&host_, sample_.logic, kScope);
  page_->Show();
  host_.Present(512, 512);
  EXPECT_TRUE(host_.Shows("label", generation->Get(L"agentCore")->GetProperty("displayName")));
  EXPECT_TRUE(host_.Shows("label", generation->Get(L"trayMonitor")->GetProperty("displayName")));
  EXPECT_TRUE(host_.ShowsId(kFirstComponentRowCommand + 1));
}

// Installation files without a component tree:
// the page still opens and offers the components flat, in the files' order,
// never the supportive ones.
TEST_F(SelectComponentsPageTest, WithoutAComponentTreeTheComponentsAreListedFlatInTheFilesOrder) {
  ORVA_REQUIRE_PEER(SettingsTest::SampleLogic::Problem());
  // There is no guiTree unit here. agentCore is left out as supportive although it is selected,
  // and "other" because it is outside the scope.
  Start(MakeSpecification({
      {{"id", L"trayMonitor"}, {"displayName", L"Tray Monitor"}, {"selection.state", L"0"}},
      {{"id", L"agentCore"}, {"displayName", L"Agent Core"}, {"selection.state", L"1"},
       {"selection.supportive", L"1"}},
      {{"id", L"mediaBuilder"}, {"displayName", L"Media Builder"}, {"selection.state", L"0"},
       {"selection.disabled", L"1"}},
      {{"id", L"agentForSql"}, {"displayName", L"Agent for SQL Server"}, {"selection.state", L"1"}},
      {{"id", L"other"}, {"displayName", L"Other Component"}, {"selection.state", L"1"}},
  }));
  // The selected agent's note line is shown, empty.
  EXPECT_EQ(Labels(), (std::vector<std::wstring>{L"What to install", L"Tray Monitor", L"Agent for SQL Server", L"",
                                                  L"The following components cannot be installed:", L"Media Builder",
                                                  L"Show details"}));
  host_.Click(host_.Find("label", L"Tray Monitor"));
  EXPECT_TRUE(Selected(L"trayMonitor"));
  // The first command now belongs to the tray monitor, the first available component in the files,
  // and not to the agent as in the other tests.
  EXPECT_TRUE(host_.Checked(kFirstComponentRowCommand));
}

// The sample set's own tree: its group is a heading, not a row.
TEST_F(SelectComponentsPageTest, TheSampleSetsTreeOffersItsComponentsInTreeOrder) {
  ORVA_REQUIRE_PEER(SettingsTest::SampleLogic::Problem());
  struct Case {
    bool transform;
    std::vector<std::wstring> rows;
  };
  // Agent for Windows appears only for the transform, where the scope is not applied.
  const Case cases[] = {
      {false, {L"Agent for SQL Server", L"Tray Monitor", L"Command-Line Tool"}},
      {true, {L"Agent for Windows", L"Agent for SQL Server", L"Tray Monitor", L"Command-Line Tool"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.transform ? "transform" : "installation");
    SettingsTest::SampleLogic sample;
    sample.Initialize();
    // Being optional, the mode is entered for the transform case alone. Its place between the
    // logic and the host means the host and its page are destroyed first, then the mode ends, then
    // the logic goes.
    std::optional<MstModeScope> transform;
    if (c.transform) transform.emplace(sample.logic);
    SettingsPageHost host;
    auto* page = new PageSelectComponents(&host, sample.logic, kScope);
    page->Show();
    host.Present(512, 512);
    std::vector<std::wstring> rows;
    for (const PagesTest::Widget& widget : host.Visible()) {
      // Empty labels are note lines without a text; with them and the heading dropped, what
      // remains are the component names.
      if (widget.kind == "label" && !widget.text.empty() && widget.text != L"What to install") rows.push_back(widget.text);
    }
    EXPECT_EQ(rows, c.rows);
  }
}

TEST_F(SelectComponentsPageTest, AnExternalComponentCarriesTheMarkAndTheOthersLineUp) {
  ORVA_REQUIRE_PEER(SettingsTest::SampleLogic::Problem());
  Start(ComponentsSpecification(L"1"));
  const PagesTest::Widget sql = host_.WithId(kSqlRow);
  const PagesTest::Widget tray = host_.WithId(kTrayRow);
  // 24 is the plain margin that the next test checks. The other 24 pixels are room for the mark,
  // and the tray monitor's box is moved by the same amount although it is not external, so the
  // boxes stay in one column.
  EXPECT_EQ(sql.x, 24 + 16 + 8);
  EXPECT_EQ(tray.x, sql.x);
}

TEST_F(SelectComponentsPageTest, WithoutExternalComponentsTheBoxesStartAtTheMargin) {
  ORVA_REQUIRE_PEER(SettingsTest::SampleLogic::Problem());
  Start();
  EXPECT_EQ(host_.WithId(kSqlRow).x, 24);
}

}  // namespace
}  // namespace OrvaInstaller
