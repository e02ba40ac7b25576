#pragma once
// The built orva-setup as a person meets it: started without --quiet on an
// Xvfb display (at 96 DPI unless told) over a fresh machine and the sample
// installation files, its window found by title, driven only by XTest clicks
// and keys. Each page is known by its pixels, compared with the gallery's
// headless picture of that page at the display's DPI, and kept as an xwd
// screenshot in build/ui-samples/orva-setup/.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/security/cert_store.h"
#include "platform/window/image.h"
#include "support/build_paths.h"
#include "support/file_text.h"
#include "support/machine_fixture.h"
#include "support/poll_until.h"
#include "support/sample_ca.h"
#include "support/sample_set.h"
#include "support/spawn.h"
#include "support/temp_folder.h"
#include "support/ui_samples.h"
#include "support/x_client.h"
#include "support/xvfb_fixture.h"

namespace WizardOnXvfb {

inline constexpr char kWizardTitle[] = "Tarnwell Agent for SQL Server Setup";
inline constexpr std::chrono::seconds kPageBound{120};
inline constexpr std::chrono::seconds kProgramEnd{30};
// The exit status of a run the user cancelled (0x627539).
inline constexpr int kExitCancelled = 0x39;

// The wizard window at 96 DPI: the side panel, then the page area of the
// gallery's page pictures (512 x 512).
inline constexpr std::int32_t kPageLeft = 256;
inline constexpr std::int32_t kPageWidth = 512;

struct Point {
  std::int32_t x;
  std::int32_t y;
};
// Window-relative places at 96 DPI, read off the gallery's pictures: the
// first page's Install and customise link, the completed page's Close, the
// window's close button.
inline constexpr Point kInstallButton{kPageLeft + 256, 218};
inline constexpr Point kCustomizeLink{kPageLeft + 256, 278};
inline constexpr Point kCloseButton{kPageLeft + 256, 424};
inline constexpr Point kWindowClose{kPageLeft + 496, 16};
// The progress page's "Cancel" link.
inline constexpr Point kCancelLink{kPageLeft + 256, 454};

// How a page is known: the band of the page area (at 96 DPI) that holds its
// picture and title, and the gallery page drawn the same.
struct PageLook {
  const char* galleryPage;
  std::int32_t top;
  std::int32_t height;
};
inline constexpr PageLook kInstallPage{"page-install", 40, 120};
// The icon and "The installation was successful.".
inline constexpr PageLook kCompletedPage{"page-completed", 50, 130};
// Its line below the title: "The machine will appear in the web console
// shortly." (the console address under it left out).
inline constexpr PageLook kCompletedNote{"page-completed", 190, 26};
// The progress page's wait for work that reports no progress: "Connecting..."
// and the Cancel link, below the bar that creeps.
inline constexpr PageLook kWaitingPage{"page-progress-waiting", 270, 200};
// The log's lines when the installed agent's client gives up on the question
// on enhanced security, and when closing the wizard cancelled the question.
inline constexpr char kClientGaveUp[] = "Failed to get enhanced security mode:";
inline constexpr char kQuestionCancelled[] = "Operation 'AskEnhancedSecurityOperation' cancelled.";
// Well below the installed agent's client's own limits (15 s of tries, 30 s
// on a silent service): a program that waited for the question would still
// run.
inline constexpr std::chrono::seconds kEndAfterQuit{10};
// What a window that answers at once does within, however loaded the
// machine: well below the 20 s in which a client gives up on a server that
// takes the connection and never answers, for which a frozen window waits,
// even stretched by a sanitizer's build (support/time_bounds.h).
inline constexpr std::chrono::seconds kAtOnce{8};

inline constexpr std::uint32_t kLinkColour = 0xFF3A67A6;
inline constexpr std::uint32_t kLinkHoverColour = 0xFF599EFF;

inline bool IsLink(std::uint32_t pixel) { return pixel == kLinkColour || pixel == kLinkHoverColour; }
// A dialog's button that has the focus (or the pointer) is filled with it.
inline constexpr std::uint32_t kLitButtonColour = 0xFFD6E7FF;

// The centres of the runs of rows that hold link-coloured pixels between
// columns `from` and `to` (the links of a page, top to bottom).
inline std::vector<Point> FindLinks(const Platform::Image& image, std::int32_t from, std::int32_t to, std::int32_t top,
                                    std::int32_t bottom) {
  std::vector<Point> links;
  std::int32_t runTop = -1, left = to, right = from;
  for (std::int32_t y = top; y <= bottom; ++y) {
    bool found = false;
    for (std::int32_t x = from; y < bottom && x < to; ++x) {
      if (!IsLink(image.Pixel(x, y))) continue;
      found = true;
      left = std::min(left, x);
      right = std::max(right, x);
    }
    if (found && runTop < 0) runTop = y;
    if (!found && runTop >= 0) {
      links.push_back({(left + right) / 2, (runTop + y) / 2});
      runTop = -1, left = to, right = from;
    }
  }
  return links;
}

template <std::int32_t Dpi>
class WizardProgramOnXvfbAt : public TestSupport::XvfbSuite<Dpi> {
 protected:
  // A length of the window at 96 DPI, at the display's.
  static constexpr std::int32_t S(std::int32_t design) { return (design * Dpi + 48) / 96; }
  static constexpr std::int32_t PageLeft() { return S(kPageLeft); }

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

  // orva-setup without --quiet over the installation files given (empty:
  // installationFiles_, the sample set unless a test changed it), with the
  // options; its window, or 0.
  std::uint32_t StartWizard(const std::vector<std::string>& options = {"--reg-token=tok-on-display",
                                                                       "--reg-address=https://cloud.test"},
                            const std::string& installationFiles = "") {
    std::vector<std::string> arguments = {
        TestSupport::SetupProgram(), "--log-dir=" + folder_.Path("logs"),
        "--installation-files=" + (installationFiles.empty() ? installationFiles_ : installationFiles)};
    arguments.insert(arguments.end(), options.begin(), options.end());
    pid_ = TestSupport::SpawnProgram(arguments, onDisplay_);
    if (pid_ <= 0) return 0;
    return client_.WaitForTopLevel(kWizardTitle, kPageBound, static_cast<std::uint32_t>(pid_));
  }

  // Waits until the window shows the page; the screenshot then kept under
  // the page's name. False when the page never showed.
  bool WaitForPage(std::uint32_t window, const PageLook& look) {
    const Platform::Image expected = Reference(look.galleryPage);
    if (expected.IsEmpty()) return false;
    const Platform::Image shown = WaitUntil(window, [&](const Platform::Image& image) {
      return X11Test::ShowsArea(image, PageLeft(), S(look.top), expected, 0, S(look.top), S(kPageWidth),
                                S(look.height));
    });
    if (shown.IsEmpty()) return false;
    Shoot(window, look.galleryPage);
    return true;
  }
  // Waits until the page area's title band (the window's buttons left out)
  // shows the gallery page's; the window's picture then, empty when it never
  // did.
  Platform::Image WaitForTitle(std::uint32_t window, const std::string& galleryPage) {
    const Platform::Image expected = Reference(galleryPage);
    if (expected.IsEmpty()) return {};
    return WaitUntil(window, [&](const Platform::Image& shown) {
      return X11Test::ShowsArea(shown, PageLeft(), 0, expected, 0, 0, S(448), S(64));
    });
  }
  // Waits until the page area shows a link between the rows `top` and
  // `bottom`; false after the bound.
  bool WaitForLink(std::uint32_t window, std::int32_t top, std::int32_t bottom) {
    return !WaitUntil(window, [&](const Platform::Image& shown) {
              return !FindLinks(shown, PageLeft(), PageLeft() + S(kPageWidth), S(top), S(bottom)).empty();
            }).IsEmpty();
  }
  // Waits until the window's picture satisfies `shows`; empty after the bound.
  Platform::Image WaitUntil(std::uint32_t window, const std::function<bool(const Platform::Image&)>& shows) {
    return client_.WaitUntilShows(window, shows, kPageBound);
  }
  // A question over the wizard (the connection question among them): the
  // topmost window, other than the wizard and `previous`, of a dialog's
  // width; 0 when none came within the bound.
  std::uint32_t WaitForQuestion(std::uint32_t wizard, std::uint32_t previous = 0,
                                std::chrono::milliseconds bound = kPageBound) {
    std::uint32_t question = 0;
    const bool came = TestSupport::PollUntil(
        [&] {
          question = client_.TopmostViewable();
          const std::int32_t width = client_.State(question).width;
          return question != 0 && question != wizard && question != previous && width > S(300) && width < S(700);
        },
        bound);
    return came ? question : 0;
  }
  // Presses the question's button `button` (of the `count` that share its
  // bottom row, from the left) from the keyboard: Tab from the question's
  // resting place until that button shows lit, then Return. A key the
  // question has not taken yet would send Return to another button, so
  // Return waits for the look of the one wanted.
  void AnswerByKeys(std::uint32_t question, int button, int count) {
    for (int i = 0; i <= button; ++i) PressKey(X11Test::kTabKey);
    int lit = -1;
    const bool reached = !WaitUntil(question, [&](const Platform::Image& shown) {
                            return (lit = LitButton(shown, count)) == button;
                          }).IsEmpty();
    ASSERT_TRUE(reached) << "Tab reached button " << lit << ", not " << button << "\n" << Log();
    PressKey(X11Test::kReturnKey);
  }
  // QUIT, the exit question's first button.
  void AnswerQuit(std::uint32_t question) { AnswerByKeys(question, 0, 2); }
  // Moves the pointer onto the window's close button and waits until the
  // button has been drawn anew under it; false when it was not within the
  // bound (a window that does not repaint).
  bool CloseButtonLightsUnderThePointer(std::uint32_t window, std::chrono::milliseconds bound) {
    const Platform::Image before = client_.Read(window);
    const X11Test::WindowState state = client_.State(window);
    client_.MovePointer(state.x + S(kWindowClose.x), state.y + S(kWindowClose.y));
    const std::int32_t left = S(kWindowClose.x - 16);
    return !client_
                .WaitUntilShows(
                    window,
                    [&](const Platform::Image& shown) {
                      return !X11Test::ShowsArea(shown, left, 0, before, left, 0, S(32), S(32));
                    },
                    bound)
                .IsEmpty();
  }
  // Moves the pointer onto the dialog's button `button` (of the `count` that
  // share its bottom row) and waits until the button shows lit; false when
  // it did not within the bound (a dialog that does not answer).
  bool ButtonLightsUnderThePointer(std::uint32_t dialog, int button, int count) {
    const X11Test::WindowState state = client_.State(dialog);
    client_.MovePointer(state.x + state.width * (2 * button + 1) / (2 * count), state.y + state.height - S(48));
    return !WaitUntil(dialog, [&](const Platform::Image& shown) { return LitButton(shown, count) == button; }).IsEmpty();
  }
  // While the wizard waits on the network: the window repaints under the
  // pointer, its close button asks at once, and QUIT (the question's first
  // button) ends the program at once.
  void QuitAtOnceWhileWaiting(std::uint32_t window) {
    EXPECT_TRUE(CloseButtonLightsUnderThePointer(window, kAtOnce)) << "the window did not repaint\n" << Log();
    Click(window, kWindowClose);
    const std::uint32_t question = WaitForQuestion(window, 0, kAtOnce);
    ASSERT_NE(question, 0u) << "no quit question at once\n" << Log();
    ASSERT_NO_FATAL_FAILURE(AnswerQuit(question));
    EXPECT_EQ(WaitEnd(kAtOnce), 0) << Log();
  }
  // How often the log says the text.
  std::size_t LogCount(const std::string& text) const {
    const std::string log = Log();
    std::size_t count = 0;
    for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++count;
    return count;
  }
  // Waits until the log says the text `count` times; false after the bound.
  bool WaitForLog(const std::string& text, std::size_t count = 1) {
    return TestSupport::PollUntil([&] { return LogCount(text) >= count; }, kPageBound);
  }

  void Click(std::uint32_t window, Point at) { client_.Click(window, at.x, at.y); }
  // A key pressed and released, as the keyboard sends it.
  void PressKey(std::uint32_t keysym) { ASSERT_TRUE(client_.PressKey(keysym)) << std::hex << keysym; }

  // From the first page through Install to the progress page's wait for the
  // agent's answer after the packages; the window, or 0.
  std::uint32_t InstallUntilAsked() {
    const std::uint32_t window = StartWizard();
    EXPECT_NE(window, 0u) << "no window titled " << kWizardTitle << "\n" << Log();
    if (window == 0 || !WaitForPage(window, kInstallPage)) return 0;
    Click(window, kInstallButton);
    return WaitForPage(window, kWaitingPage) ? window : 0;
  }
  // Cancel on the progress page, then QUIT, the exit question's first button.
  void QuitFromTheProgressPage(std::uint32_t window) {
    Click(window, kCancelLink);
    const std::uint32_t question = WaitForQuestion(window);
    ASSERT_NE(question, 0u) << "no question came up\n" << Log();
    ASSERT_NO_FATAL_FAILURE(AnswerQuit(question));
  }
  // The program's exit code; -1 when it had to be killed at the bound.
  int WaitEnd(std::chrono::seconds bound = kProgramEnd) {
    const int code = TestSupport::WaitProgramFor(pid_, bound);
    pid_ = 0;
    return code;
  }

  std::string Products() const {
    return TestSupport::RunProgram({TestSupport::MachineProgram(), "--root", machine_.Root(), "products"}).output;
  }
  // The running program's process; 0 when none runs.
  pid_t ProgramPid() const { return pid_; }
  X11Test::XClient& Client() { return client_; }
  std::string LogFolder() const { return folder_.Path("logs"); }
  std::string Log() const { return TestSupport::ReadFile(folder_.Path("logs/bootstrapper.log")); }

  TestMachine machine_;
  TestSupport::TempFolder folder_;
  TestSupport::SpawnOptions onDisplay_;
  // What StartWizard installs from.
  std::string installationFiles_ = TestSupport::SamplesFile("");

  // The gallery's headless picture of the page at this display's DPI, drawn
  // once per test.
  const Platform::Image& Reference(const std::string& page) {
    const auto drawn = references_.find(page);
    if (drawn != references_.end()) return drawn->second;
    const std::string path = folder_.Path(page + ".png");
    TestSupport::SpawnOptions headless;
    headless.environment = {"DISPLAY=", "ORVA_MACHINE_ROOT=" + machine_.Root()};
    const std::vector<std::string> draw = {
        TestSupport::SampleWindowProgram(), "--page", page, "--dpi", std::to_string(Dpi), "--png", path};
    const TestSupport::ProgramResult result = TestSupport::RunProgram(draw, headless);
    EXPECT_TRUE(result.Succeeded()) << result.Describe(draw);
    return references_.emplace(page, X11Test::ReadPngFile(path)).first->second;
  }

 private:
  // Which of the `count` buttons of the dialog's bottom row is lit; -1 when
  // none or more than one is.
  static int LitButton(const Platform::Image& dialog, int count) {
    const std::int32_t row = dialog.Height() - S(48);
    const std::int32_t share = dialog.Width() / count;
    int lit = -1;
    for (int i = 0; i < count; ++i) {
      bool filled = false;
      for (std::int32_t x = i * share; x < (i + 1) * share && !filled; ++x) {
        filled = dialog.Pixel(x, row) == kLitButtonColour;
      }
      if (filled && lit >= 0) return -1;
      if (filled) lit = i;
    }
    return lit;
  }

  // The screenshot as the X tools take it.
  void Shoot(std::uint32_t window, const std::string& page) {
    const std::string name = Dpi == 96 ? page : page + "-" + std::to_string(Dpi);
    const std::string xwdFile = folder_.Path(name + ".xwd");
    const std::vector<std::string> xwd = {"xwd", "-id", std::to_string(window), "-silent", "-out", xwdFile};
    const TestSupport::ProgramResult shot = TestSupport::RunProgram(xwd, onDisplay_);
    ASSERT_TRUE(shot.Succeeded()) << shot.Describe(xwd);
    EXPECT_TRUE(TestSupport::KeepUiSample("orva-setup/" + name + ".png", [&](const std::string& path) {
      return Platform::SavePng(X11Test::ReadXwdFile(xwdFile), path);
    }));
  }

  X11Test::XClient client_{this->Display()};
  pid_t pid_ = 0;
  std::map<std::string, Platform::Image> references_;
};

using WizardProgramOnXvfb = WizardProgramOnXvfbAt<96>;

}  // namespace WizardOnXvfb
