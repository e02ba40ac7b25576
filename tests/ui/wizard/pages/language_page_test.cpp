/*
 * Checks the choice of the setup language: which row is highlighted, when a pick counts as a
 * change, and who handles Done. Without a change, Done travels on to the host as a command; after
 * a pick the page consumes it and sets the process's language preference itself. That preference
 * is shared by the whole process, so the fixture sets it on entry and on exit. A test must call
 * Make before it touches the page.
 */
#include "ui/wizard/pages/language_page.h"

#include <gtest/gtest.h>

#include "core/i18n/localized_catalog.h"
#include "core/i18n/ui_language.h"
#include "ui/widgets/design/palette.h"
#include "ui/wizard/frame/wizard_base.h"
#include "ui/wizard/support/page_host.h"

namespace {
using namespace OrvaInstaller;
using PagesTest::PageHost;

// The language page over two languages, English in use; the process's
// language is English again afterwards.
struct Languages {
  Languages() { Common::SetUILanguage("en"); }
  ~Languages() { Common::SetUILanguage("en"); }
  PageHost host;
  // Null until Make runs; Background and the tests dereference it without a check.
  PageLanguage* page = nullptr;
  void Make() {
    page = new PageLanguage(&host, {{"en", L"English"}, {"ru", L"Русский"}});
    page->Show();
    host.Present(512, 512);
  }
  std::vector<PagesTest::Widget> Rows() {
    std::vector<PagesTest::Widget> rows;
    for (const PagesTest::Widget& widget : host.Visible()) {
      // The rows share one command id, so a test tells them apart by their order or text.
      if (widget.id == kLanguageRowCommand) rows.push_back(widget);
    }
    return rows;
  }
  // The Widget snapshot carries no colour, so this walks the real objects. The rows are expected
  // two levels below the content area, inside a container; a different nesting ends in the "no
  // row" failure.
  std::uint32_t Background(const std::wstring& name) {
    for (WTLWidgets::Object* object : page->Frame().GetContentArea()->GetChildren()) {
      for (WTLWidgets::Object* row : object->GetChildren()) {
        if (row->GetText() == name) return row->GetBackgroundColour();
      }
    }
    ADD_FAILURE() << "no row";
    return 0;
  }
};

TEST(PageLanguageTest, ListsEachLanguageInItsOwnWordsWithTheOneInUseSelected) {
  Languages languages;
  languages.Make();
  const std::vector<PagesTest::Widget> rows = languages.Rows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].text, L"English");
  EXPECT_EQ(rows[1].text, L"Русский");
  EXPECT_EQ(rows[0].y, 66);
  // Rows are stacked without a gap: the first covers 66 to 95 and the second starts at 95.
  EXPECT_EQ(rows[1].y, 66 + 29);
  EXPECT_EQ(rows[0].height, 29);
  EXPECT_EQ(rows[0].x, 0);
  EXPECT_EQ(languages.Background(L"English"), SelectionColour);
  EXPECT_EQ(languages.Background(L"Русский"), Transparent);
  EXPECT_TRUE(languages.host.Shows("label", L"Setup language"));
  PagesTest::Widget done = languages.host.Find("button", L"Done");
  EXPECT_EQ(done.x + done.width, 512 - 16);
  EXPECT_EQ(languages.host.Find("button", L"Back").x + languages.host.Find("button", L"Back").width + 16, done.x);
}

TEST(PageLanguageTest, DoneWithoutAChangeIsLeftToTheWizard) {
  Languages languages;
  languages.Make();
  // Clicking the row that is already selected is not a change, and the click itself does not reach
  // the host: the command list below holds just Done and Back.
  languages.host.Click(languages.Rows()[0]);
  EXPECT_FALSE(languages.page->IsChanged());
  languages.host.Click(languages.host.Find("button", L"Done"));
  languages.host.Click(languages.host.Find("button", L"Back"));
  EXPECT_EQ(languages.host.commands, (std::vector<std::uint32_t>{kLanguagePageDoneCommand, kBackCommand}));
  EXPECT_EQ(Common::GetUILanguagePreferences(), std::vector<std::string>{"en"});
}

TEST(PageLanguageTest, DoneAfterPickingAnotherLanguageAppliesIt) {
  Languages languages;
  languages.Make();
  languages.host.Click(languages.Rows()[1]);
  EXPECT_TRUE(languages.page->IsChanged());
  EXPECT_EQ(languages.Background(L"Русский"), SelectionColour);
  EXPECT_EQ(languages.Background(L"English"), Transparent);
  languages.host.Click(languages.host.Find("button", L"Done"));
  EXPECT_EQ(Common::GetUILanguagePreferences(), std::vector<std::string>{"ru"});
  // Applying the choice also resets the changed state.
  EXPECT_FALSE(languages.page->IsChanged());
  // Done was the page's: the wizard did not hear it.
  EXPECT_TRUE(languages.host.commands.empty());
}

TEST(PageLanguageTest, PickingAnotherRowAndBackAgainStillCountsAsAChange) {
  Languages languages;
  languages.Make();
  languages.host.Click(languages.Rows()[1]);
  languages.host.Click(languages.Rows()[0]);
  // The page remembers that another row was picked instead of comparing the final choice with the
  // first one. The code is "en" again, yet Done is still handled by the page and not passed to the
  // host.
  EXPECT_TRUE(languages.page->IsChanged());
  EXPECT_EQ(languages.page->GetChosenCode(), "en");
  languages.host.Click(languages.host.Find("button", L"Done"));
  EXPECT_TRUE(languages.host.commands.empty());
  EXPECT_EQ(Common::GetUILanguagePreferences(), std::vector<std::string>{"en"});
}

}  // namespace
