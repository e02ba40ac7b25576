// The settings summary on the headless window system, with blocks whose
// answers the tests set.

#include "ui/wizard/settings/installation_settings_page.h"

#include <gtest/gtest.h>

#include "core/strings/text_conversion.h"
#include "ui/wizard/frame/wizard_base.h"
#include "ui/wizard/ids/command_ids.h"
#include "ui/wizard/support/recording_summary_wizard.h"
#include "ui/wizard/support/settings_logic.h"
#include "ui/wizard/support/settings_page_host.h"

namespace {

using namespace OrvaInstaller;
using SettingsTest::SettingsPageHost;
using SettingsTest::SettingsLogic;

// Runs the summary page against blocks whose answers are plain fields, and compares what it draws,
// enables and lists. A test adds blocks through the fixture, changes their flags, then usually
// calls Open, which hides the page and shows it again through the host. The page and the fixture
// share each block's traits, so a flag set in the test is the answer the page gets. Results are
// read from three places: the list's children, the host's widgets and commands, and the pages
// recorded by the wizard.
struct SummaryTestTraits : SettingsPanelTraits {
  explicit SummaryTestTraits(std::wstring name, WizardPage* target = nullptr) : title(std::move(name)), page(target) {}
  std::wstring GetTitle() override { return title; }
  std::wstring GetValueText() override { return title + L" value"; }
  std::wstring GetErrorText() override { return title + L" error"; }
  bool HasError() override { return error; }
  bool IsShown() override { return shown; }
  bool IsChangeable() override { return true; }
  WizardPage* GetPage() override { return page; }
  std::wstring title;
  WizardPage* page;
  bool error = false;
  bool shown = true;
};

class SummaryPageTest : public ::testing::Test {
 protected:
  // Blocks A to E, each with a page of its own unless told.
  void AddBlocks(std::size_t count) {
    // The letters start at A on each call, so one call per test keeps the titles distinct: a count
    // of 5 gives A to E.
    for (std::size_t i = 0; i < count; ++i) {
      pages.push_back(new WizardPage(&host));
      pages.back()->Hide();
      traits.push_back(
          std::make_shared<SummaryTestTraits>(std::wstring(1, static_cast<wchar_t>(L'A' + i)), pages.back()));
      // The page gets the same object the fixture keeps, so later changes to shown or error reach
      // it without adding the block again.
      page->AddPanel(traits.back());
    }
  }
  void Open() {
    // Some tests open the page several times. Hiding it first makes each opening a real change
    // from hidden to shown, after which the new answers are expected on screen.
    page->Hide();
    host.ShowAsWizard(page);
  }
  // The lines of the list as a person sees them, top to bottom: "-" a grey
  // line, "!" an orange one, else the visible block's title.
  std::string Picture() {
    std::string picture;
    // Reads the children in their stored order, which is taken as top to bottom, and skips the
    // hidden ones.
    for (WTLWidgets::Object* child : page->GetScrollArea()->GetChildren()) {
      if (!child->IsVisible()) continue;
      if (auto* panel = dynamic_cast<SettingsPanel*>(child)) {
        // The letter comes from the block's place among all panels, not among the visible ones, so
        // with A hidden the picture still starts with B.
        for (std::size_t i = 0; i < page->GetPanels().size(); ++i) {
          if (page->GetPanels()[i] == panel) picture += static_cast<char>('A' + i);
        }
      } else if (dynamic_cast<Delimeter*>(child)) {
        picture += child->GetBackgroundColour() == Delimeter::kErrorColour ? "!" : "-";
      }
    }
    return picture;
  }

  std::shared_ptr<SettingsLogic> logic =
      std::make_shared<SettingsLogic>(SettingsTest::MakeSettingsSpecification(L"C:\\Q"));
  std::shared_ptr<SettingsTest::RecordingSummaryWizard> wizard =
      std::make_shared<SettingsTest::RecordingSummaryWizard>();
  SettingsPageHost host;
  // Members are initialised in the order of declaration, so host, logic and wizard have to stay
  // above this line.
  PageInstallationSettings* page = new PageInstallationSettings(&host, logic, wizard);
  std::vector<WizardPage*> pages;
  std::vector<std::shared_ptr<SummaryTestTraits>> traits;
};

TEST_F(SummaryPageTest, LinesBetweenShownBlocksTurnOrangeNextToErrorsAcrossHiddenBlocks) {
  struct Case {
    const char* name;
    // Each needs an entry for each of the five blocks, as the loop reads them by block index.
    std::vector<bool> shown, error;
    std::string picture;
    bool installEnabled;
  };
  // The line under a block is orange when that block or the next shown one has an error. With
  // errors in B and C, the lines under A, B and C turn orange and the one under D stays grey:
  // "A!B!C!D-E-". Install is disabled by the error of a shown block; hidden errors leave it
  // enabled.
  const Case cases[] = {
      {"all fine", {1, 1, 1, 1, 1}, {0, 0, 0, 0, 0}, "A-B-C-D-E-", true},
      {"first hidden: no line on top", {0, 1, 1, 1, 1}, {0, 0, 0, 0, 0}, "B-C-D-E-", true},
      {"hidden block leaves with its line", {1, 1, 0, 1, 1}, {0, 0, 0, 0, 0}, "A-B-D-E-", true},
      {"two errors share one line", {1, 1, 1, 1, 1}, {0, 1, 1, 0, 0}, "A!B!C!D-E-", false},
      {"error after a hidden block", {1, 0, 1, 1, 1}, {0, 0, 1, 0, 0}, "A!C!D-E-", false},
      {"error before a hidden block", {1, 1, 0, 1, 1}, {0, 1, 0, 0, 0}, "A!B!D-E-", false},
      {"hidden error counts for nothing", {1, 0, 1, 1, 1}, {0, 1, 0, 0, 0}, "A-C-D-E-", true},
      {"nothing shown", {0, 0, 0, 0, 0}, {1, 1, 1, 1, 1}, "", true},
  };
  AddBlocks(5);
  // All cases run on one page in turn, so they also check the way back: after a case with errors,
  // the lines must turn grey and Install must be enabled again.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (std::size_t i = 0; i < traits.size(); ++i) {
      traits[i]->shown = c.shown[i];
      traits[i]->error = c.error[i];
    }
    Open();
    EXPECT_EQ(Picture(), c.picture);
    EXPECT_EQ(host.IsEnabled(L"Install"), c.installEnabled);
  }
}

TEST_F(SummaryPageTest, ABlockShowsItsValueOrErrorAndItsLinkOpensItsPage) {
  AddBlocks(2);
  traits[1]->error = true;
  Open();
  EXPECT_TRUE(host.Shows("label", L"A value"));
  EXPECT_FALSE(host.Shows("label", L"A error"));
  EXPECT_TRUE(host.Shows("label", L"B error"));
  EXPECT_FALSE(host.Shows("label", L"B value"));
  // The block with the error, B, offers "Specify" and the other, A, offers "Change". B is clicked
  // first, hence the expected order pages[1], pages[0].
  host.Click(host.Find("link", L"Specify"));
  host.Click(host.Find("link", L"Change"));
  EXPECT_EQ(wizard->shown, (std::vector<WizardPage*>{pages[1], pages[0]}));
  // The links ask the wizard object for the page directly, so no command reaches the host.
  EXPECT_TRUE(host.commands.empty());
}

TEST_F(SummaryPageTest, PagesAreListedOnceInTheBlocksOrder) {
  AddBlocks(3);
  // D shares the page of A, which gives the lists a duplicate to drop.
  traits.push_back(std::make_shared<SummaryTestTraits>(L"D", pages[0]));
  page->AddPanel(traits.back());
  traits[1]->shown = false;
  traits[0]->error = true;
  traits[3]->error = true;
  // The shown blocks A, C and D lead to pages 0, 2 and 0, so page 0 is listed once, at its first
  // place. The page is not opened here: the lists follow the flags as they stand at the call.
  EXPECT_EQ(page->GetShownPages(), (std::vector<WizardPage*>{pages[0], pages[2]}));
  EXPECT_EQ(page->GetPagesWithErrors(), (std::vector<WizardPage*>{pages[0]}));
  // A and D keep their errors, yet a hidden block adds its page to neither list.
  for (auto& block : traits) block->shown = false;
  EXPECT_TRUE(page->GetShownPages().empty());
  EXPECT_TRUE(page->GetPagesWithErrors().empty());
}

TEST_F(SummaryPageTest, ShowEndsSingleSettingsPageModeAndTheListFillsTheContentArea) {
  AddBlocks(1);
  Open();
  EXPECT_EQ(wizard->singleSettingsPage, false);
  // The list gets what the frame leaves of the 512 high area. The fixed 380 below pins the frame
  // at 132 for the local machine.
  EXPECT_EQ(page->GetScrollArea()->GetFixedHeight(), 512 - page->Frame().GetFrameHeight());
  EXPECT_EQ(page->GetScrollArea()->GetFixedHeight(), 380);
  EXPECT_TRUE(host.Shows("button", L"Install"));
  EXPECT_FALSE(host.Shows("label", L"Review the installation settings that will be added to the .mst file"));
  host.Press(L"Install");
  host.Press(L"Back");
  EXPECT_EQ(host.commands, (std::vector<std::uint32_t>{kInstallFromSummaryCommand, kBackCommand}));
}

TEST_F(SummaryPageTest, InMstModeTheButtonProceedsAndBackReturnsToTheLocalMachine) {
  AddBlocks(1);
  logic->SwitchToMstServices();
  Open();
  EXPECT_TRUE(host.Shows("button", L"Proceed"));
  EXPECT_TRUE(host.Shows("label", L"Review the installation settings that will be added to the .mst file"));
  // The sentence about the .mst file takes room in the frame, so the list is lower than the 380 of
  // the local summary.
  EXPECT_LT(page->GetScrollArea()->GetFixedHeight(), 380);
  ASSERT_TRUE(host.IsEnabled(L"Back"));
  host.Press(L"Back");
  // Pressing Back itself switches the logic to the local machine, besides sending the command.
  EXPECT_FALSE(logic->IsMstMode());
  EXPECT_EQ(host.commands, std::vector<std::uint32_t>{kBackCommand});
  // Back on the local machine again: the ordinary summary.
  Open();
  EXPECT_TRUE(host.Shows("button", L"Install"));
}

TEST_F(SummaryPageTest, InMstModeAScriptRegistrationDisablesBackForGood) {
  struct Case {
    const wchar_t* mode;
    bool backEnabled;
  };
  // The mode is compared with case, so "Script" leaves Back enabled. "script" has to come last,
  // because once it has disabled Back the button stays so.
  for (const Case& c : {Case{L"by-token", true}, Case{L"Script", true}, Case{L"script", false}}) {
    SCOPED_TRACE(Common::WideToUtf8String(c.mode));
    logic->Set(L"registration", "settings.mode", c.mode);
    logic->SwitchToMstServices();
    Open();
    EXPECT_EQ(host.IsEnabled(L"Back"), c.backEnabled);
  }
  // A later Show in local mode does not open it again.
  logic->SwitchToLocalServices();
  logic->Set(L"registration", "settings.mode", L"by-token");
  Open();
  EXPECT_FALSE(host.IsEnabled(L"Back"));
}

}  // namespace
