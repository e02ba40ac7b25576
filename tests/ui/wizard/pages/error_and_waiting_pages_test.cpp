/*
 * Checks the layout of the error page and the waiting page in a 512 by 512 host, and the commands
 * that clicks on them send up. Pages are created as children of the host and presented, and a
 * change of error text is followed by a pump before positions are read. The last test puts both
 * kinds of page on a PagesWalker to see where Back lands.
 */
#include "ui/wizard/pages/error_page.h"
#include "ui/wizard/pages/infinite_progress_page.h"
#include "ui/wizard/support/page_host.h"

#include <gtest/gtest.h>

#include "ui/wizard/frame/pages_walker.h"
#include "ui/wizard/ids/command_ids.h"

namespace {
using namespace OrvaInstaller;
using PagesTest::PageHost;

TEST(PageErrorTest, ShowsTheTextAboveTheLogLinkAndTheLinkAsksForTheLog) {
  PageHost host;
  auto* page = new PageError(&host);
  page->Show();
  host.Present(512, 512);
  EXPECT_FALSE(host.Shows("text", L"It failed."));
  page->SetErrorText(L"It failed.");
  host.Pump();
  PagesTest::Widget text = host.Find("text", L"It failed.");
  EXPECT_EQ(text.x, 16);
  // 16 is left free on both sides: 512 - 2 * 16 = 480.
  EXPECT_EQ(text.width, 480);
  PagesTest::Widget link = host.Find("link", L"View the installation log");
  EXPECT_EQ(link.x, 16);
  // The link hangs 16 below the text's bottom edge: a text at 100 with a height of 20 puts it at
  // 136.
  EXPECT_EQ(link.y, text.y + text.height + 16);
  host.Click(link);
  EXPECT_EQ(host.commands, std::vector<std::uint32_t>{kOpenLogCommand});
}

TEST(PageErrorTest, ALongTextGrowsAndTheLinkFollowsDirectlyBelow) {
  PageHost host;
  auto* page = new PageError(&host);
  page->Show();
  host.Present(512, 512);
  page->SetErrorText(L"One line.");
  host.Pump();
  // Measured on the same page before the long text replaces it, as the height to outgrow.
  const std::int32_t oneLine = host.Find("text", L"One line.").height;
  const std::wstring longText =
      L"The installation could not reach the management server, because the connection was refused several "
      L"times in a row. Check the proxy settings and the firewall, then run the setup program again.";
  page->SetErrorText(longText);
  host.Pump();
  PagesTest::Widget text = host.Find("text", longText);
  EXPECT_GT(text.height, oneLine);
  // The gap of 16 is the same as for a short text, so the link must have moved down by as much as
  // the text grew.
  EXPECT_EQ(host.Find("link", L"View the installation log").y, text.y + text.height + 16);
}

TEST(PageErrorTest, OutsideTextCannotMakeLinks) {
  PageHost host;
  auto* page = new PageError(&host);
  page->Show();
  host.Present(512, 512);
  // The text carries link markup of its own. On the page it must not survive as a tag, or words
  // from elsewhere could become something to click.
  page->SetErrorText(L"Server said: <url=\"file:///etc/passwd\">click</url>");
  host.Pump();
  for (const PagesTest::Widget& widget : host.Visible()) {
    if (widget.kind == "text") {
      EXPECT_EQ(widget.text.find(L"<url"), std::wstring::npos);
    }
  }
}

TEST(PageInfiniteProgressTest, CentresTheAnimationAboveTheTextAndClosesOnlyFromAWaitOnTheNetwork) {
  using CloseButton = PageInfiniteProgress::CloseButton;
  // Runs once for each state of the close button, with the enabled state expected of it.
  for (const auto& [closeButton, live] : {std::pair{CloseButton::kDisabled, false}, std::pair{CloseButton::kLive, true}}) {
    PageHost host;
    auto* page = new PageInfiniteProgress(&host, L"Preparing", closeButton);
    page->Show();
    host.Present(512, 512);
    EXPECT_TRUE(page->IsSkippedOnBack());
    PagesTest::Widget text = host.Find("label", L"Preparing");
    EXPECT_GT(text.y, 208);
    EXPECT_EQ(text.width, 512);
    for (const PagesTest::Widget& widget : host.Visible()) {
      // The button is picked by its command id. It is clicked even when disabled, to show that no
      // command goes up then.
      if (widget.id != kCloseCommand) continue;
      EXPECT_EQ(widget.enabled, live) << live;
      host.Click(widget);
    }
    EXPECT_EQ(host.commands, live ? std::vector<std::uint32_t>{kCloseCommand} : std::vector<std::uint32_t>{}) << live;
  }
}

TEST(PageInfiniteProgressTest, BackNeverReturnsToTheWaitingPage) {
  PageHost host;
  auto* first = new PageError(&host);
  auto* waiting = new PageInfiniteProgress(&host, L"Preparing");
  auto* second = new PageError(&host);
  // All start hidden, so what is visible at the end is the walker's doing.
  for (WizardPage* page : std::vector<WizardPage*>{first, waiting, second}) page->Hide();
  host.Present(512, 512);
  PagesWalker walker;
  walker.Push(first);
  walker.Push(waiting);
  walker.Push(second);
  // One step back from the third page passes over the waiting page, which reports itself as
  // skipped on Back, and ends on the first.
  walker.Back(1);
  EXPECT_EQ(walker.GetCurrentPage(), first);
  EXPECT_TRUE(first->IsVisible());
  EXPECT_FALSE(waiting->IsVisible());
}

}  // namespace
