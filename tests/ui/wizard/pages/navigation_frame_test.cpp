/*
 * Checks the layout shared by wizard pages: a header on top, a content area, an optional issue
 * panel and a bar of right-aligned buttons. The header, the panel and the bar take the height they
 * need, and the content area gets what is left of the 512 pixels. The tests change one part, a
 * caption, a button's visibility, the title or the panel's text, and verify that the others move
 * to match. The last tests follow clicks from the bar to the host's command list and cover buttons
 * that share an id.
 */
#include "ui/wizard/pages/navigation_frame.h"

#include <gtest/gtest.h>

#include "ui/wizard/frame/wizard_base.h"
#include "ui/wizard/support/page_host.h"

namespace {
using namespace OrvaInstaller;
using PagesTest::PageHost;

// A page with the usual three buttons: Back, the default Next and the MST
// button.
class ThreeButtonPage : public NavigationWizardPage {
 public:
  // The order of the AddButton calls is the order in the bar from left to right, so the MST button
  // stands at the right end. The issue panel is created only on request, because its presence
  // alone reduces the content height.
  ThreeButtonPage(WTLWidgets::Object* parent, const std::wstring& title, bool issuePanel = false)
      : NavigationWizardPage(parent) {
    Frame().CreateHeader(title);
    if (issuePanel) Frame().CreateIssuePanel(IssuePanel::Kind::kWarning, L"Something needs attention.");
    Frame().AddButton(kBackCommand, L"Back", NavigationButtonStyle::kOrdinary);
    Frame().AddButton(kNextCommand, L"START INSTALLATION", NavigationButtonStyle::kDefault);
    Frame().AddButton(kGenerateMstCommand, L"GENERATE .MST", NavigationButtonStyle::kOrdinary);
    Frame().CreateButtonBar();
  }
};

struct Hosted {
  PageHost host;
  ThreeButtonPage* page;
  // The page is built on the host's address, which works because host is declared, and so
  // constructed, before page.
  explicit Hosted(const std::wstring& title = L"Important notes", bool issuePanel = false)
      : page(new ThreeButtonPage(&host, title, issuePanel)) {
    page->Show();
    host.Present(512, 512);
  }
  WTLWidgets::ColorButton* Button(std::uint32_t id) { return page->Frame().GetButton(id); }
};

// Right edges of the visible buttons in bar order, and the gaps between.
void ExpectRightAlignedWithGaps(Hosted& hosted, const std::vector<std::uint32_t>& visible) {
  // Walks from the right end: the last button must end at 496, and each one further left must end
  // 16 pixels before its neighbour starts. The caller lists only the buttons it expects to see, in
  // bar order, so a hidden button that still took up room would shift the rest and fail.
  std::int32_t right = 512 - 16;
  for (auto it = visible.rbegin(); it != visible.rend(); ++it) {
    WTLWidgets::ColorButton* button = hosted.Button(*it);
    // In a helper, ASSERT leaves only the helper; the calling test carries on.
    ASSERT_TRUE(button->IsVisible());
    EXPECT_EQ(button->GetX() + button->GetCurrentWidth(), right) << "button " << *it;
    EXPECT_EQ(button->GetY(), 512 - 64 + 16) << "button " << *it;
    right = button->GetX() - 16;
  }
}

TEST(NavigationFrameTest, AOneLineHeaderLeavesTheContentArea380High) {
  Hosted hosted;
  NavigationFrame& frame = hosted.page->Frame();
  // The frame's 132 pixels are the 66 of the header plus 66 at the bottom, where the bar takes 64.
  // The content area runs from 66 to 446, which leaves 2 pixels before the bar at 448.
  EXPECT_EQ(frame.GetFrameHeight(), 66 + 66);
  EXPECT_EQ(frame.GetContentArea()->GetY(), 66);
  EXPECT_EQ(frame.GetContentArea()->GetContentHeight(), 380);
  EXPECT_EQ(frame.GetContentArea()->GetCurrentWidth(), 512);
  EXPECT_EQ(frame.GetBar()->GetY(), 512 - 64);
  PagesTest::Widget title = hosted.host.Find("label", L"Important notes");
  EXPECT_EQ(title.x, 0);
  EXPECT_EQ(title.width, 448);
}

TEST(NavigationFrameTest, BarButtonsStandRightAlignedWith16PixelMarginAndGaps) {
  Hosted hosted;
  ExpectRightAlignedWithGaps(hosted, {kBackCommand, kNextCommand, kGenerateMstCommand});
  // Hiding the leftmost button leaves the others in place, while hiding the rightmost one below
  // makes Next move to the right edge.
  hosted.page->Frame().SetButtonVisible(kBackCommand, false);
  hosted.host.Pump();
  EXPECT_FALSE(hosted.host.Shows("button", L"Back"));
  ExpectRightAlignedWithGaps(hosted, {kNextCommand, kGenerateMstCommand});
  hosted.page->Frame().SetButtonVisible(kGenerateMstCommand, false);
  hosted.host.Pump();
  ExpectRightAlignedWithGaps(hosted, {kNextCommand});
}

TEST(NavigationFrameTest, ALongerCaptionKeepsTheButtonsRightAligned) {
  Hosted hosted;
  const std::int32_t before = hosted.Button(kNextCommand)->GetCurrentWidth();
  hosted.page->Frame().SetNextCaption(true);
  hosted.host.Pump();
  EXPECT_EQ(hosted.Button(kNextCommand)->GetText(), L"Upgrade");
  // The upgrade caption may not make the button wider than START INSTALLATION did; its right edge
  // is worked out anew from the current widths.
  EXPECT_LE(hosted.Button(kNextCommand)->GetCurrentWidth(), before);
  ExpectRightAlignedWithGaps(hosted, {kBackCommand, kNextCommand, kGenerateMstCommand});
}

TEST(NavigationFrameTest, AWrappedTitleGrowsTheHeaderAndShrinksTheContentArea) {
  Hosted hosted(L"A title long enough that the header font cannot fit it on one line of the page");
  NavigationFrame& frame = hosted.page->Frame();
  const std::int32_t header = frame.GetContentArea()->GetY();
  EXPECT_GT(header, 66);
  // The header's height depends on how the title wraps, so it is read from the content area's top.
  // A header of 96, for example, would leave 512 - 96 - 66 = 350.
  EXPECT_EQ(frame.GetContentArea()->GetContentHeight(), 512 - header - 66);
}

TEST(NavigationFrameTest, TheIssuePanelTakesItsHeightFromTheContentArea) {
  Hosted hosted(L"Important notes", true);
  NavigationFrame& frame = hosted.page->Frame();
  const std::int32_t panel = frame.GetIssuePanel()->GetLayoutHeight(512);
  EXPECT_GT(panel, 16);
  // The panel costs its own height plus 2 pixels of separation. A panel of 40 would leave 338 for
  // the content and start at 66 + 338 + 2 = 406, ending at 446 like the content area does without
  // a panel.
  EXPECT_EQ(frame.GetContentArea()->GetContentHeight(), 380 - 2 - panel);
  EXPECT_EQ(frame.GetIssuePanel()->GetY(), 66 + frame.GetContentArea()->GetContentHeight() + 2);
  EXPECT_TRUE(hosted.host.Shows("text", L"Something needs attention."));
  frame.SetIssueText(L"A much longer notice that wraps: the panel grows with its text, and the content area "
                     L"above it gives up the height the panel needs, line by line.");
  // No messages are pumped after SetIssueText, so the new heights have to be in place when the
  // call returns.
  const std::int32_t grown = frame.GetIssuePanel()->GetLayoutHeight(512);
  EXPECT_GT(grown, panel);
  EXPECT_EQ(frame.GetContentArea()->GetContentHeight(), 380 - 2 - grown);
}

TEST(NavigationFrameTest, UnknownIdsChangeNothingAndHiddenPagesKeepTheirContentHeight) {
  Hosted hosted;
  NavigationFrame& frame = hosted.page->Frame();
  // No button has the id 4242: the setters must ignore it, and GetButton answers null, which
  // callers have to expect.
  frame.SetButtonCaption(4242, L"Nothing");
  frame.SetButtonEnabled(4242, false);
  frame.SetButtonVisible(4242, false);
  EXPECT_EQ(frame.GetButton(4242), nullptr);
  ExpectRightAlignedWithGaps(hosted, {kBackCommand, kNextCommand, kGenerateMstCommand});
  for (std::uint32_t id : {kBackCommand, kNextCommand, kGenerateMstCommand}) EXPECT_TRUE(frame.GetButton(id)->IsEnabled());

  hosted.page->Hide();
  frame.CreateIssuePanel(IssuePanel::Kind::kInformation, L"Added while hidden.");
  // Even an explicit Relayout leaves the content height at 380 while the page is hidden, although
  // a panel has been added.
  hosted.page->Relayout();
  EXPECT_EQ(frame.GetContentArea()->GetContentHeight(), 380);
}

TEST(NavigationFrameTest, ClicksReachTheWindowAndDisabledButtonsIgnoreThem) {
  Hosted hosted;
  hosted.host.Click(hosted.host.Find("button", L"START INSTALLATION"));
  hosted.page->SetBackEnabled(false);
  hosted.host.Pump();
  // Back is disabled here but still visible, so the click hits it and is dropped. The final list
  // holds a single Back, from the click after SetButtonsEnabled.
  hosted.host.Click(hosted.host.Find("button", L"Back"));
  EXPECT_FALSE(hosted.host.Find("button", L"Back").enabled);
  hosted.page->Frame().SetButtonsEnabled(true);
  hosted.host.Click(hosted.host.Find("button", L"Back"));
  EXPECT_EQ(hosted.host.commands, (std::vector<std::uint32_t>{kNextCommand, kBackCommand}));
}

// A button with the last button's command id gets no gap after it.
TEST(NavigationFrameTest, ButtonsWithTheLastButtonsIdHaveNoGapAfterThem) {
  PageHost host;
  auto* page = new NavigationWizardPage(&host);
  page->Frame().CreateHeader(L"Two of a kind");
  page->Frame().AddButton(kBackCommand, L"Back", NavigationButtonStyle::kOrdinary);
  page->Frame().AddButton(kNextCommand, L"Next", NavigationButtonStyle::kOrdinary);
  page->Frame().AddButton(kNextCommand, L"Also next", NavigationButtonStyle::kDefault);
  page->Frame().CreateButtonBar();
  page->Show();
  host.Present(512, 512);
  PagesTest::Widget first = host.Find("button", L"Next");
  PagesTest::Widget second = host.Find("button", L"Also next");
  // The gap depends on the command id and not on the position: Next has the last button's id and
  // touches it, while Back, with another id, keeps its 16 pixels.
  EXPECT_EQ(first.x + first.width, second.x);
  EXPECT_EQ(host.Find("button", L"Back").x + host.Find("button", L"Back").width + 16, first.x);
  EXPECT_EQ(second.x + second.width, 512 - 16);
}

}  // namespace
