// The progress page as the installation steps report to it: positions and
// texts from the steps, the simulated creep of a prerequisite's stage from
// its own thread, and the cancel link.

#include "ui/wizard/pages/progress_page.h"

#include <gtest/gtest.h>

#include <chrono>

#include "ui/widgets/dpi.h"
#include "ui/wizard/frame/wizard_base.h"
#include "ui/wizard/support/page_host.h"

namespace OrvaInstaller {
namespace {

using std::chrono::milliseconds;

// A page host that hands the page's reports from other threads to it, as
// the wizard window does.
class ProgressHost : public PagesTest::PageHost {
 public:
  PageProgress* page = nullptr;
  int repaints = 0;
  Platform::LRESULT HandleMessage(std::uint32_t message, Platform::WPARAM wParam, Platform::LPARAM lParam) override {
    if (message == kProgressReportedMessage && page) {
      page->ApplyReportedProgress();
      return 0;
    }
    if (message == WTLWidgets::kDeferredUpdateMessage) ++repaints;
    return PageHost::HandleMessage(message, wParam, lParam);
  }
};

struct ShownProgress {
  explicit ShownProgress(milliseconds step = milliseconds(600)) {
    const WTLWidgets::DpiPair& dpi = WTLWidgets::GetScreenDpi();
    page = new PageProgress(&host, step);
    host.page = page;
    page->Show();
    host.Present(WTLWidgets::ScaleX(dpi, 512), WTLWidgets::ScaleY(dpi, 512));
  }
  std::int32_t Filled() const { return page->GetFilledPart()->GetCurrentWidth(); }
  std::int32_t BarWidth() const { return WTLWidgets::ScaleX(WTLWidgets::GetScreenDpi(), 336); }

  WTLWidgets::Object uiThreadRoot{nullptr};
  ProgressHost host;
  PageProgress* page = nullptr;
};

TEST(ProgressPageTest, APositionShowsOnTheBarAndBesideTheStageText) {
  struct Case {
    std::uint32_t position;
    const wchar_t* line;
    std::uint32_t shown;
  };
  const Case cases[] = {{0, L"Copying files (0%)", 0},
                        {42, L"Copying files (42%)", 42},
                        {100, L"Copying files (100%)", 100},
                        {150, L"Copying files (50%)", 50},
                        {200, L"Copying files (0%)", 0}};
  ShownProgress shown;
  shown.page->SetStage(3, L"Copying files", 0);
  for (const Case& c : cases) {
    shown.page->SetProgress(c.position, L"ignored");
    EXPECT_EQ(shown.page->GetStageLine()->GetText(), c.line) << c.position;
    EXPECT_EQ(shown.Filled(), static_cast<std::int32_t>(c.shown) * shown.BarWidth() / 100) << c.position;
    EXPECT_EQ(shown.page->GetRemainingPart()->GetCurrentWidth(), shown.BarWidth() - shown.Filled()) << c.position;
  }
}

TEST(ProgressPageTest, APrerequisitesStageCreepsWithoutPercentAndHidesTheCancelLinkUntilItEnds) {
  ShownProgress shown(milliseconds(1));
  ASSERT_TRUE(shown.page->GetCancelLink()->IsVisible());
  shown.page->SetStage(kPrerequisiteStage, L"Installing the runtime", 1);
  EXPECT_FALSE(shown.page->GetCancelLink()->IsVisible());
  // The creep stops at 89 % and then shows the note, until the stage ends.
  ASSERT_TRUE(TestSupport::PumpMessagesUntil([&] { return shown.page->GetNote()->IsVisible(); }));
  EXPECT_EQ(shown.Filled(), 89 * shown.BarWidth() / 100);
  EXPECT_EQ(shown.page->GetStageLine()->GetText(), L"Installing the runtime");
  EXPECT_FALSE(shown.page->GetCancelLink()->IsVisible());

  shown.page->SetStage(3, L"Installing the agent", 0);
  TestSupport::PumpQueuedMessages();
  EXPECT_FALSE(shown.page->GetNote()->IsVisible());
  EXPECT_TRUE(shown.page->GetCancelLink()->IsVisible());
  EXPECT_EQ(shown.page->GetStageLine()->GetText(), L"Installing the agent");
}

TEST(ProgressPageTest, CancelFollowsWhetherTheInstallationMayBeCancelledAndSendsCommand14) {
  ShownProgress shown;
  shown.page->SetCancelEnabled(false);
  EXPECT_FALSE(shown.page->GetCancelLink()->IsVisible());
  shown.page->SetCancelEnabled(true);
  ASSERT_TRUE(shown.page->GetCancelLink()->IsVisible());
  shown.host.Click(shown.host.Find("link", L"Cancel"));
  EXPECT_EQ(shown.host.commands, std::vector<std::uint32_t>{kCancelLinkCommand});
  // Back never returns to it.
  EXPECT_TRUE(shown.page->IsSkippedOnBack());
}

// The completed page follows while a stage's creep still runs (transform
// generation has no stage after it): the hidden page takes the reports
// without repainting the window, and shows where it got to when it is shown.
TEST(ProgressPageTest, AHiddenPageTakesReportsWithoutRepaintingTheWindow) {
  ShownProgress shown;
  shown.page->SetStage(3, L"Generating", 0);
  shown.page->Hide();
  TestSupport::PumpQueuedMessages();
  const int before = shown.host.repaints;
  for (std::uint32_t position : {10u, 20u, 30u}) shown.page->SetProgress(position, L"");
  TestSupport::PumpQueuedMessages();
  EXPECT_EQ(shown.host.repaints, before);

  shown.page->Show();
  TestSupport::PumpQueuedMessages();
  EXPECT_EQ(shown.Filled(), 30 * shown.BarWidth() / 100);
  EXPECT_EQ(shown.page->GetStageLine()->GetText(), L"Generating (30%)");
}

}  // namespace
}  // namespace OrvaInstaller
