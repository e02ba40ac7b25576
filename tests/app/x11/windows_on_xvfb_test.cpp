// The built orva-setup's window and dialogs as a person sees them under Xvfb
// at 96 and 144 DPI: every settings page shows its title whole (the band of
// the header as the gallery draws it), a question over the wizard dims it
// instead of blacking it out, and the connection dialog with its proxy
// settings shown stays on the screen with its message.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/x11/wizard_program_on_xvfb.h"
#include "platform/window/image.h"
#include "support/free_port.h"
#include "support/poll_until.h"
#include "support/x_client.h"

namespace {

constexpr std::uint32_t kButtonColour = 0xFF326BAF;
constexpr std::uint32_t kTitleAreaColour = 0xFF00204D;
constexpr std::int32_t kScreenWidth = 1280;
constexpr std::int32_t kScreenHeight = 1024;

using WizardOnXvfb::FindLinks;
using WizardOnXvfb::kPageBound;
using WizardOnXvfb::Point;

std::uint32_t Near(std::uint32_t a, std::uint32_t b) {
  std::uint32_t most = 0;
  for (int shift : {0, 8, 16}) {
    const int d = static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF);
    most = std::max<std::uint32_t>(most, static_cast<std::uint32_t>(d < 0 ? -d : d));
  }
  return most;
}

template <std::int32_t Dpi>
class WindowsOnXvfb : public WizardOnXvfb::WizardProgramOnXvfbAt<Dpi> {
 protected:
  using Base = WizardOnXvfb::WizardProgramOnXvfbAt<Dpi>;
  using Base::Client;
  using Base::Log;
  using Base::PageLeft;
  using Base::S;

  // The Back button of a navigation page: the leftmost bordered button of
  // its bottom bar.
  Point BackButton(const Platform::Image& shown) {
    const std::int32_t y = S(512) - S(32);
    for (std::int32_t x = PageLeft(); x < shown.Width(); ++x) {
      if (shown.Pixel(x, y) == kButtonColour) return {x + S(24), y};
    }
    return {0, 0};
  }

  // The first page's two links (customise, transform files).
  std::vector<Point> InstallLinks(const Platform::Image& image) {
    return FindLinks(image, PageLeft(), image.Width(), S(200), S(400));
  }
  // Waits until the first page shows; the window's picture then, empty when
  // it never did.
  Platform::Image WaitForInstallPage(std::uint32_t window) {
    if (!this->WaitForPage(window, WizardOnXvfb::kInstallPage)) return {};
    return Client().Read(window);
  }

  // Every settings page of the sample set, from the summary's Change links
  // in their order and from the transform road, shows its whole title.
  void WalkSettingsTitles() {
    const std::uint32_t window = this->StartWizard();
    ASSERT_NE(window, 0u) << Log();
    Platform::Image shown = WaitForInstallPage(window);
    std::vector<Point> install = InstallLinks(shown);
    ASSERT_GE(install.size(), 2u) << "the first page's two links";
    // The side panel is whole at its top: nothing stands over it.
    EXPECT_EQ(shown.Pixel(S(8), S(8)), kTitleAreaColour);

    this->Click(window, install[0]);  // Customize installation settings
    const Platform::Image summary = this->WaitForTitle(window, "page-settings-summary");
    ASSERT_FALSE(summary.IsEmpty()) << "the summary's title";
    EXPECT_EQ(summary.Pixel(S(8), S(8)), kTitleAreaColour);
    const std::vector<Point> change = FindLinks(summary, PageLeft() + S(400), summary.Width(), S(70), S(440));
    const char* pages[] = {"page-components", "page-registration", "page-installation-path", "page-logon-account",
                           "page-http-proxy-error"};
    ASSERT_EQ(change.size(), std::size(pages)) << "a Change link per block";
    for (std::size_t i = 0; i < change.size(); ++i) {
      this->Click(window, change[i]);
      shown = this->WaitForTitle(window, pages[i]);
      ASSERT_FALSE(shown.IsEmpty()) << pages[i] << "'s title";
      this->Click(window, BackButton(shown));
      ASSERT_FALSE(this->WaitForTitle(window, "page-settings-summary").IsEmpty()) << "back from " << pages[i];
    }

    // The transform road: its summary, then the folder page.
    this->Click(window, BackButton(summary));
    install = InstallLinks(WaitForInstallPage(window));
    ASSERT_GE(install.size(), 2u) << "back on the first page";
    this->Click(window, install[1]);  // Create .mst and .msi files
    ASSERT_FALSE(this->WaitForTitle(window, "page-settings-summary-mst").IsEmpty());
    this->Click(window, {PageLeft() + S(512) - S(16) - S(48), S(512) - S(32)});  // Proceed, the bar's last button
    ASSERT_FALSE(this->WaitForTitle(window, "page-mst-path").IsEmpty()) << "the transform folder page's title";
  }

  // A question over the wizard: the side panel behind it dimmed, not black.
  void QuestionDimsTheWizard() {
    const std::uint32_t window = this->StartWizard();
    ASSERT_NE(window, 0u) << Log();
    const std::vector<Point> install = InstallLinks(WaitForInstallPage(window));
    ASSERT_GE(install.size(), 2u);
    this->Click(window, install[0]);
    ASSERT_FALSE(this->WaitForTitle(window, "page-settings-summary").IsEmpty());
    this->Click(window, {S(768) - S(16), S(16)});  // the window's close button asks the exit question
    // The white of the summary's header beside its title, away from the
    // question: 0x8000204D over it.
    constexpr std::uint32_t kWhite = 0xFFFFFFFF, kDimmedWhite = 0xFF7F8FA5;
    const Point probe{S(600), S(40)};
    // The screen as shown: the layer lies above the wizard's own window.
    const X11Test::WindowState at = Client().State(window);
    std::uint32_t pixel = 0, panel = 0;
    TestSupport::PollUntil([&] {
      const Platform::Image screen = Client().ReadScreen();
      pixel = screen.Pixel(at.x + probe.x, at.y + probe.y);
      panel = screen.Pixel(at.x + S(10), at.y + S(300));
      return Near(pixel, kWhite) > 3 && Near(pixel, 0xFF000000) > 3;
    }, kPageBound);
    EXPECT_NE(pixel & 0xFFFFFF, 0u) << "the layer over the wizard is black";
    EXPECT_LE(Near(pixel, kDimmedWhite), 3u) << std::hex << pixel << " is not the dimmed page";
    EXPECT_LE(Near(panel, 0xFF00204C), 3u) << std::hex << panel << ": the side panel, dimmed, is still its blue";
    const std::uint32_t question = this->WaitForQuestion(window);
    ASSERT_NE(question, 0u) << "no quit question\n" << Log();
    ASSERT_NO_FATAL_FAILURE(this->AnswerQuit(question));
    EXPECT_EQ(this->WaitEnd(), 0) << Log();
  }

  // The installation files out of reach: the connection question, its proxy
  // settings shown, lies on the screen whole and shows its message.
  void RetryDialogStaysOnTheScreen() {
    const std::uint16_t port = NetTest::FreePort();
    const std::uint32_t wizard = this->StartWizard({"--reg-token=tok-on-display", "--reg-address=https://cloud.test"},
                                                    "https://127.0.0.1:" + std::to_string(port) + "/files/");
    ASSERT_NE(wizard, 0u) << Log();
    const std::uint32_t dialog = this->WaitForQuestion(wizard);
    ASSERT_NE(dialog, 0u) << "no connection question\n" << Log();
    const X11Test::WindowState collapsed = Client().State(dialog);
    std::vector<Point> link;
    // The message: dark text between the title band and the link. The link
    // may reach the screen before the message does, so both are waited for.
    std::int32_t dark = 0;
    ASSERT_TRUE(TestSupport::PollUntil(
        [&] {
          const Platform::Image shown = Client().Read(dialog);
          link = FindLinks(shown, 0, collapsed.width / 2, S(60), collapsed.height - S(60));
          dark = 0;
          for (std::int32_t y = S(56 + 2 + 16); y < S(56 + 2 + 16 + 40); ++y) {
            for (std::int32_t x = S(24); x < collapsed.width - S(24); ++x) dark += (shown.Pixel(x, y) & 0xFF) < 0x80;
          }
          return !link.empty() && dark > 20;
        },
        kPageBound))
        << "no proxy link, or the message is not drawn (" << dark << " dark pixels)";
    this->Click(dialog, link.back());
    X11Test::WindowState expanded = collapsed;
    ASSERT_TRUE(
        TestSupport::PollUntil([&] { return (expanded = Client().State(dialog)).height > collapsed.height; }, kPageBound))
        << "the proxy settings never showed";
    EXPECT_GE(expanded.x, 0);
    EXPECT_GE(expanded.y, 0) << "its title above the screen";
    EXPECT_LE(expanded.x + expanded.width, kScreenWidth);
    EXPECT_LE(expanded.y + expanded.height, kScreenHeight);
  }
};

using WindowsOnXvfbAt96 = WindowsOnXvfb<96>;
using WindowsOnXvfbAt144 = WindowsOnXvfb<144>;

TEST_F(WindowsOnXvfbAt96, EverySettingsPageShowsItsWholeTitle) { WalkSettingsTitles(); }
TEST_F(WindowsOnXvfbAt144, EverySettingsPageShowsItsWholeTitle) { WalkSettingsTitles(); }
TEST_F(WindowsOnXvfbAt96, AQuestionOverTheWizardDimsItInsteadOfBlackingItOut) { QuestionDimsTheWizard(); }
TEST_F(WindowsOnXvfbAt144, TheConnectionQuestionWithItsProxySettingsStaysOnTheScreen) {
  RetryDialogStaysOnTheScreen();
}

}  // namespace
