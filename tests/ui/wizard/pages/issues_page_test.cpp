/*
 * Checks how a list of warnings and errors becomes text rows in a page's scroll area, and which
 * buttons remain for the user to go on. Each test builds a fresh page in a 512 by 512 host,
 * changes it through its setters, pumps the messages and then reads the visible widgets. Clicks go
 * through the host window, whose command list shows what got past the page's widgets.
 */
#include "ui/wizard/pages/issues_page.h"

#include <gtest/gtest.h>

#include "ui/wizard/frame/wizard_base.h"
#include "ui/wizard/support/page_host.h"

namespace {
using namespace OrvaInstaller;
using EnterpriseInstaller::Message;
using PagesTest::PageHost;

struct Issues {
  PageHost host;
  // The initialiser uses the host's address, so host has to stay declared above page.
  PagePreparingIssues* page = new PagePreparingIssues(&host);
  Issues() {
    page->Show();
    host.Present(512, 512);
  }
  std::vector<PagesTest::Widget> Texts() {
    std::vector<PagesTest::Widget> texts;
    for (const PagesTest::Widget& widget : host.Visible()) {
      if (widget.kind == "text") texts.push_back(widget);
    }
    return texts;
  }
};

TEST(PagePreparingIssuesTest, OneRowPerIssueInOrderAndASecondListReplacesTheFirst) {
  Issues issues;
  issues.page->SetIssues({{EnterpriseInstaller::kMessageWarning, L"First"}, {EnterpriseInstaller::kMessageError, L"Second"}});
  issues.host.Pump();
  std::vector<PagesTest::Widget> texts = issues.Texts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].text, L"First");
  EXPECT_EQ(texts[1].text, L"Second");
  // Rows start 8 pixels below the 66 pixel header, at 74, with 16 pixels between one row and the
  // next; the text ends 24 pixels from the right edge, at 488.
  EXPECT_EQ(texts[0].y, 66 + 8);
  EXPECT_EQ(texts[1].y, texts[0].y + texts[0].height + 16);
  EXPECT_EQ(texts[0].x + texts[0].width, 512 - 24);
  issues.page->SetIssues({{EnterpriseInstaller::kMessageWarning, L"Only this"}});
  issues.host.Pump();
  texts = issues.Texts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, L"Only this");
  // An empty list is valid and clears the rows.
  issues.page->SetIssues({});
  issues.host.Pump();
  EXPECT_TRUE(issues.Texts().empty());
}

TEST(PagePreparingIssuesTest, TheScrollAreaTakesTheContentAreaOf380) {
  Issues issues;
  // 512 less 66 for the header and 66 at the bottom leaves 380.
  EXPECT_EQ(issues.page->Frame().GetContentArea()->GetContentHeight(), 380);
  EXPECT_EQ(issues.page->Frame().GetContentArea()->GetY(), 66);
}

TEST(PagePreparingIssuesTest, LaunchIssuesLeaveNoWayOnButTheCloseButton) {
  Issues issues;
  issues.page->SetNextCaption(false);
  issues.page->SetNextEnabled(false);
  issues.page->SetBackVisible(false);
  issues.page->SetThirdButtonVisible(false);
  issues.host.Pump();
  PagesTest::Widget next = issues.host.Find("button", L"START INSTALLATION");
  EXPECT_FALSE(next.enabled);
  EXPECT_EQ(next.x + next.width, 512 - 16);
  EXPECT_FALSE(issues.host.Shows("button", L"Back"));
  EXPECT_FALSE(issues.host.Shows("button", L"GENERATE .MST"));
  // The disabled button is still visible, so Find returns it and the click lands on it, but no
  // command may come out.
  issues.host.Click(next);
  EXPECT_TRUE(issues.host.commands.empty());
}

TEST(PagePreparingIssuesTest, AnUpgradeGoesOnWithUpgradeAndBackStaysRightAligned) {
  Issues issues;
  issues.page->SetNextCaption(true);
  issues.page->SetThirdButtonVisible(false);
  issues.host.Pump();
  PagesTest::Widget upgrade = issues.host.Find("button", L"Upgrade");
  PagesTest::Widget back = issues.host.Find("button", L"Back");
  EXPECT_EQ(upgrade.x + upgrade.width, 512 - 16);
  // The hidden third button keeps no space: Upgrade takes the right end at 496 and Back ends 16
  // pixels before it.
  EXPECT_EQ(back.x + back.width + 16, upgrade.x);
  issues.host.Click(upgrade);
  issues.host.Click(back);
  EXPECT_EQ(issues.host.commands, (std::vector<std::uint32_t>{kNextCommand, kBackCommand}));
}

}  // namespace
