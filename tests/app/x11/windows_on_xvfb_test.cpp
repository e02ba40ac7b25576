// The built orva-setup's window and dialogs as a person sees them under Xvfb
// at 96 and 144 DPI: every settings page shows its title whole (the band of
// the header as the gallery draws it), a question over the wizard dims it
// instead of blacking it out, and the connection dialog with its proxy
// settings shown stays on the screen with its message.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/x11/wizard_program_on_xvfb.h"
#include "platform/security/cert_store.h"
#include "platform/window/image.h"
#include "support/build_paths.h"
#include "support/file_text.h"
#include "support/free_port.h"
#include "support/machine_fixture.h"
#include "support/sample_ca.h"
#include "support/sample_set.h"
#include "support/spawn.h"
#include "support/temp_folder.h"
#include "support/x_client.h"
#include "support/xvfb_fixture.h"

namespace {

constexpr char kWizardTitle[] = "Tarnwell Agent for SQL Server Setup";
constexpr std::chrono::seconds kBound{120};
constexpr std::uint32_t kButtonColour = 0xFF326BAF;
constexpr std::uint32_t kTitleAreaColour = 0xFF00204D;
constexpr std::int32_t kScreenWidth = 1280;
constexpr std::int32_t kScreenHeight = 1024;

using WizardOnXvfb::FindLinks;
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
class WindowsOnXvfb : public TestSupport::XvfbSuite<Dpi> {
 protected:
  static std::int32_t S(std::int32_t design) { return (design * Dpi + 48) / 96; }

  void SetUp() override {
    TestSupport::XvfbSuite<Dpi>::SetUp();
    if (this->IsSkipped() || this->HasFatalFailure()) return;
    ORVA_REQUIRE_PEER(TestSupport::SampleSetProblem());
    ASSERT_TRUE(Platform::CertAddToMachineStore("ROOT", TestSupport::SampleCaDer(), std::nullopt));
    onDisplay_.environment = {"DISPLAY=" + this->Display(), "ORVA_MACHINE_ROOT=" + machine_.Root(),
                              "QUORBEL_SAFE_ASSERT="};
  }
  void TearDown() override {
    if (pid_ > 0) TestSupport::WaitProgramFor(pid_, std::chrono::milliseconds(0));
  }

  std::uint32_t StartWizard(const std::string& files) {
    pid_ = TestSupport::SpawnProgram({TestSupport::SetupProgram(), "--log-dir=" + folder_.Path("logs"),
                                      "--installation-files=" + files, "--reg-token=tok-on-display",
                                      "--reg-address=https://cloud.test"},
                                     onDisplay_);
    if (pid_ <= 0) return 0;
    return client_.WaitForTopLevel(kWizardTitle, kBound, static_cast<std::uint32_t>(pid_));
  }
  std::string Log() const { return TestSupport::ReadFile(folder_.Path("logs/bootstrapper.log")); }

  // The gallery's headless picture of the page at this DPI.
  Platform::Image Reference(const std::string& page) {
    const std::string path = folder_.Path(page + ".png");
    TestSupport::SpawnOptions headless;
    headless.environment = {"DISPLAY=", "ORVA_MACHINE_ROOT=" + machine_.Root()};
    const std::vector<std::string> draw = {TestSupport::SampleWindowProgram(), "--page", page, "--dpi",
                                           std::to_string(Dpi), "--png", path};
    const TestSupport::ProgramResult drawn = TestSupport::RunProgram(draw, headless);
    EXPECT_TRUE(drawn.Succeeded()) << drawn.Describe(draw);
    const std::string bytes = TestSupport::ReadFile(path);
    Platform::Image image;
    Platform::DecodePng(bytes.data(), bytes.size(), image);
    return image;
  }

  // Waits until the page area's title band shows the gallery page's; the
  // window's picture then, empty when it never did.
  Platform::Image WaitForTitle(std::uint32_t window, const std::string& page) {
    const Platform::Image expected = Reference(page);
    if (expected.IsEmpty()) return {};
    // The title label; the window buttons beside it are left out.
    const std::int32_t width = S(448), height = S(64);
    return client_.WaitUntilShows(
        window,
        [&](const Platform::Image& shown) {
          return X11Test::ShowsArea(shown, PageLeft(), 0, expected, 0, 0, width, height);
        },
        kBound);
  }

  void Click(std::uint32_t window, Point at) {
    const X11Test::WindowState state = client_.State(window);
    client_.MovePointer(state.x + at.x, state.y + at.y);
    client_.Button(1, true);
    client_.Button(1, false);
  }
  void PressKey(std::uint32_t keysym) {
    ASSERT_TRUE(client_.Key(keysym, true));
    ASSERT_TRUE(client_.Key(keysym, false));
  }

  // The Back button of a navigation page: the leftmost bordered button of
  // its bottom bar.
  Point BackButton(const Platform::Image& shown) {
    const std::int32_t y = S(512) - S(32);
    for (std::int32_t x = PageLeft(); x < shown.Width(); ++x) {
      if (shown.Pixel(x, y) == kButtonColour) return {x + S(24), y};
    }
    return {0, 0};
  }

  static std::int32_t PageLeft() { return S(256); }

  // Looks again every 20 ms until `done`; false after the bound (the program
  // answers X input on its own time).
  static bool Poll(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + kBound;
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }

  TestMachine machine_;
  TestSupport::TempFolder folder_;
  TestSupport::SpawnOptions onDisplay_;
  X11Test::XClient client_{TestSupport::XvfbSuite<Dpi>::Display()};
  pid_t pid_ = 0;

  // The first page's two links (customise, transform files).
  std::vector<Point> InstallLinks(const Platform::Image& image) {
    return FindLinks(image, PageLeft(), image.Width(), S(200), S(400));
  }
  // Waits until the first page shows: its icon and text as the gallery's.
  Platform::Image WaitForInstallPage(std::uint32_t window) {
    const Platform::Image expected = Reference("page-install");
    if (expected.IsEmpty()) return {};
    return client_.WaitUntilShows(
        window,
        [&](const Platform::Image& shown) {
          return X11Test::ShowsArea(shown, PageLeft(), S(40), expected, 0, S(40), S(512), S(120));
        },
        kBound);
  }

  // Every settings page of the sample set, from the summary's Change links
  // in their order and from the transform road, shows its whole title.
  void WalkSettingsTitles() {
    const std::uint32_t window = StartWizard(TestSupport::SamplesFile(""));
    ASSERT_NE(window, 0u) << Log();
    Platform::Image shown = WaitForInstallPage(window);
    std::vector<Point> install = InstallLinks(shown);
    ASSERT_GE(install.size(), 2u) << "the first page's two links";
    // The side panel is whole at its top: nothing stands over it.
    EXPECT_EQ(shown.Pixel(S(8), S(8)), kTitleAreaColour);

    Click(window, install[0]);  // Customize installation settings
    const Platform::Image summary = WaitForTitle(window, "page-settings-summary");
    ASSERT_FALSE(summary.IsEmpty()) << "the summary's title";
    EXPECT_EQ(summary.Pixel(S(8), S(8)), kTitleAreaColour);
    const std::vector<Point> change = FindLinks(summary, PageLeft() + S(400), summary.Width(), S(70), S(440));
    const char* pages[] = {"page-components", "page-registration", "page-installation-path", "page-logon-account",
                           "page-http-proxy-error"};
    ASSERT_EQ(change.size(), std::size(pages)) << "a Change link per block";
    for (std::size_t i = 0; i < change.size(); ++i) {
      Click(window, change[i]);
      shown = WaitForTitle(window, pages[i]);
      ASSERT_FALSE(shown.IsEmpty()) << pages[i] << "'s title";
      Click(window, BackButton(shown));
      ASSERT_FALSE(WaitForTitle(window, "page-settings-summary").IsEmpty()) << "back from " << pages[i];
    }

    // The transform road: its summary, then the folder page.
    Click(window, BackButton(summary));
    install = InstallLinks(WaitForInstallPage(window));
    ASSERT_GE(install.size(), 2u) << "back on the first page";
    Click(window, install[1]);  // Create .mst and .msi files
    ASSERT_FALSE(WaitForTitle(window, "page-settings-summary-mst").IsEmpty());
    Click(window, {PageLeft() + S(512) - S(16) - S(48), S(512) - S(32)});  // Proceed, the bar's last button
    ASSERT_FALSE(WaitForTitle(window, "page-mst-path").IsEmpty()) << "the transform folder page's title";
  }

  // A question over the wizard: the side panel behind it dimmed, not black.
  void QuestionDimsTheWizard() {
    const std::uint32_t window = StartWizard(TestSupport::SamplesFile(""));
    ASSERT_NE(window, 0u) << Log();
    const std::vector<Point> install = InstallLinks(WaitForInstallPage(window));
    ASSERT_GE(install.size(), 2u);
    Click(window, install[0]);
    ASSERT_FALSE(WaitForTitle(window, "page-settings-summary").IsEmpty());
    Click(window, {S(768) - S(16), S(16)});  // the window's close button asks the exit question
    // The white of the summary's header beside its title, away from the
    // question: 0x8000204D over it.
    constexpr std::uint32_t kWhite = 0xFFFFFFFF, kDimmedWhite = 0xFF7F8FA5;
    const Point probe{S(600), S(40)};
    // The screen as shown: the layer lies above the wizard's own window.
    const X11Test::WindowState at = client_.State(window);
    std::uint32_t pixel = 0, panel = 0;
    Poll([&] {
      const Platform::Image screen = client_.ReadScreen();
      pixel = screen.Pixel(at.x + probe.x, at.y + probe.y);
      panel = screen.Pixel(at.x + S(10), at.y + S(300));
      return Near(pixel, kWhite) > 3 && Near(pixel, 0xFF000000) > 3;
    });
    EXPECT_NE(pixel & 0xFFFFFF, 0u) << "the layer over the wizard is black";
    EXPECT_LE(Near(pixel, kDimmedWhite), 3u) << std::hex << pixel << " is not the dimmed page";
    EXPECT_LE(Near(panel, 0xFF00204C), 3u) << std::hex << panel << ": the side panel, dimmed, is still its blue";
    // QUIT is the question's first button.
    PressKey(0xFF09);
    PressKey(0xFF0D);
    EXPECT_EQ(TestSupport::WaitProgramFor(pid_, std::chrono::seconds(30)), 0) << Log();
    pid_ = 0;
  }

  // The installation files out of reach: the connection question, its proxy
  // settings shown, lies on the screen whole and shows its message.
  void RetryDialogStaysOnTheScreen() {
    const std::uint16_t port = NetTest::FreePort();
    const std::uint32_t wizard = StartWizard("https://127.0.0.1:" + std::to_string(port) + "/files/");
    ASSERT_NE(wizard, 0u) << Log();
    std::uint32_t dialog = 0;
    ASSERT_TRUE(Poll([&] {
      dialog = client_.TopmostViewable();
      const std::int32_t width = client_.State(dialog).width;
      return dialog != wizard && width > S(300) && width < S(700);
    })) << "no connection question\n" << Log();
    const X11Test::WindowState collapsed = client_.State(dialog);
    std::vector<Point> link;
    // The message: dark text between the title band and the link. The link
    // may reach the screen before the message does, so both are waited for.
    std::int32_t dark = 0;
    ASSERT_TRUE(Poll([&] {
      const Platform::Image shown = client_.Read(dialog);
      link = FindLinks(shown, 0, collapsed.width / 2, S(60), collapsed.height - S(60));
      dark = 0;
      for (std::int32_t y = S(56 + 2 + 16); y < S(56 + 2 + 16 + 40); ++y) {
        for (std::int32_t x = S(24); x < collapsed.width - S(24); ++x) dark += (shown.Pixel(x, y) & 0xFF) < 0x80;
      }
      return !link.empty() && dark > 20;
    })) << "no proxy link, or the message is not drawn (" << dark << " dark pixels)";
    Click(dialog, link.back());
    X11Test::WindowState expanded = collapsed;
    ASSERT_TRUE(Poll([&] { return (expanded = client_.State(dialog)).height > collapsed.height; }))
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
