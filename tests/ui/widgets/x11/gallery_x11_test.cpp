// The widget gallery as a person uses it: every page drawn headless at 96 and
// 144 DPI, and the buttons and edit pages shown on Xvfb, clicked and typed
// into with XTest input, the result read back from the X server.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <functional>
#include <sstream>
#include <string>

#include "platform/machine/machine_root.h"
#include "platform/window/image.h"
#include "platform/window/window_types.h"
#include "support/build_paths.h"
#include "support/file_text.h"
#include "support/poll_until.h"
#include "support/spawn.h"
#include "support/temp_folder.h"
#include "support/ui_samples.h"
#include "support/x_client.h"
#include "support/sample_window_on_xvfb.h"
#include "support/xvfb_fixture.h"

namespace {

// The live check box at the page's top-left corner: page padding 24, box
// column padding 3, 16 x 16 (at 96 DPI).
constexpr std::int32_t kBoxCentreX = 32;
constexpr std::int32_t kBoxCentreY = 35;
constexpr std::uint32_t kEmptyCentre = 0xFFFFFFFF;
constexpr std::uint32_t kCheckedHoverCentre = 0xFF326BAF;
// The edit page's first box ("Normal text"): frame 24..264 x 24..54 (at 96
// DPI); its text starts at x 28 and ends before x 95, so the right part of
// the field is empty, and the caret at the start of the text lies in x 25..27.
constexpr std::int32_t kFirstBoxClickX = 200;
constexpr std::int32_t kFirstBoxClickY = 39;
constexpr Platform::RECT kFirstBoxEmptyPart{95, 27, 260, 52};
constexpr Platform::RECT kFirstBoxCaretAtStart{25, 27, 28, 52};

std::vector<std::string> Pages() {
  std::vector<std::string> arguments = {TestSupport::SampleWindowProgram(), "--list-pages"};
  TestSupport::ProgramResult result = TestSupport::RunProgram(arguments);
  EXPECT_TRUE(result.Succeeded()) << result.Describe(arguments);
  std::vector<std::string> pages;
  std::istringstream lines(result.output);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty()) pages.push_back(line);
  }
  return pages;
}

TEST(GalleryTest, EveryPageIsDrawnAt96And144Dpi) {
  // A folder of its own: the shuffled run of this program draws at the same time.
  TestSupport::TempFolder pngs("orva-gallery");
  const std::string& folder = pngs.Path();
  // Pages that read settings (the retry dialog's proxy) read a machine of
  // their own, never the user's default one.
  const std::string machineRoot = pngs.Path("machine");
  ASSERT_EQ(Platform::CreateMachine(machineRoot, Platform::kDefaultMachineProfile), 0u);
  TestSupport::SpawnOptions onOwnMachine;
  onOwnMachine.environment = {"ORVA_MACHINE_ROOT=" + machineRoot};
  std::vector<std::string> pages = Pages();
  ASSERT_GE(pages.size(), 5u);
  for (const std::string& page : pages) {
    Platform::Image at[2];
    const std::int32_t dpis[2] = {96, 144};
    for (int i = 0; i < 2; ++i) {
      std::string path = folder + "/" + page + "-" + std::to_string(dpis[i]) + ".png";
      std::vector<std::string> arguments = {TestSupport::SampleWindowProgram(), "--page", page,
                                            "--dpi", std::to_string(dpis[i]), "--png", path};
      TestSupport::ProgramResult result = TestSupport::RunProgram(arguments, onOwnMachine);
      EXPECT_TRUE(result.Succeeded()) << result.Describe(arguments);
      at[i] = X11Test::ReadPngFile(path);
    }
    ASSERT_FALSE(at[0].IsEmpty()) << page;
    // Dialogs as wide as their title scale only as closely as the text does.
    EXPECT_NEAR(at[1].Width(), at[0].Width() * 1.5, at[0].Width() * 0.02) << page;
    EXPECT_NEAR(at[1].Height(), at[0].Height() * 1.5, at[0].Height() * 0.15) << page;
  }
}

// Reads the window back until the pixel shows the colour; false after five
// seconds (the program handles X input on its own time).
bool WaitForPixel(X11Test::XClient& client, std::uint32_t window, std::uint32_t colour, std::uint32_t& last) {
  return client.WaitForPixel(
      window, kBoxCentreX, kBoxCentreY, [colour](std::uint32_t pixel) { return pixel == colour; }, last,
      std::chrono::seconds(5));
}

// Pixels of the rectangle dark enough to be text.
int DarkPixels(const Platform::Image& image, const Platform::RECT& rect) {
  int dark = 0;
  for (std::int32_t y = rect.top; y < rect.bottom; ++y) {
    for (std::int32_t x = rect.left; x < rect.right; ++x) {
      std::uint32_t p = image.Pixel(x, y);
      dark += (p >> 16 & 0xFF) < 0x60 && (p >> 8 & 0xFF) < 0x60 && (p & 0xFF) < 0x60;
    }
  }
  return dark;
}

class GalleryOnXvfbTest : public TestSupport::SampleWindowOnXvfb<96> {
 protected:
  // Closes the window as a window manager does; the program's exit code.
  int ClosePage(X11Test::XClient& client, std::uint32_t window) {
    client.Close(window);
    return WaitEnd();
  }
};

TEST_F(GalleryOnXvfbTest, ACheckBoxClickedAndToggledWithSpaceShowsItsStateOnTheScreen) {
  std::uint32_t window = ShowPage("buttons");
  ASSERT_NE(window, 0u) << "the sample program showed no window";
  X11Test::XClient client(Display());
  ASSERT_TRUE(client.Connected());
  std::uint32_t seen = 0;
  EXPECT_TRUE(WaitForPixel(client, window, kEmptyCentre, seen)) << std::hex << seen;

  client.Click(window, kBoxCentreX, kBoxCentreY);
  EXPECT_TRUE(WaitForPixel(client, window, kCheckedHoverCentre, seen)) << "after the click: " << std::hex << seen;

  // The click gave the box the focus: Space toggles it back.
  ASSERT_TRUE(client.PressKey(' '));
  EXPECT_TRUE(WaitForPixel(client, window, kEmptyCentre, seen)) << "after Space: " << std::hex << seen;

  EXPECT_EQ(ClosePage(client, window), 0) << "the sample program did not end when its window was closed";
}

TEST_F(GalleryOnXvfbTest, TextTypedIntoAnEditBoxShowsOnTheScreen) {
  std::uint32_t window = ShowPage("edit");
  ASSERT_NE(window, 0u) << "the sample program showed no window";
  X11Test::XClient client(Display());
  ASSERT_TRUE(client.Connected());
  int before = DarkPixels(client.Read(window), kFirstBoxEmptyPart);

  client.Click(window, kFirstBoxClickX, kFirstBoxClickY);
  // End, " hello", then Home: the caret at the start shows that every key
  // before it was handled (the program takes the keys in order).
  for (std::uint32_t key : {X11Test::kEndKey, std::uint32_t{' '}, std::uint32_t{'h'}, std::uint32_t{'e'},
                            std::uint32_t{'l'}, std::uint32_t{'l'}, std::uint32_t{'o'}, X11Test::kHomeKey}) {
    ASSERT_TRUE(client.PressKey(key)) << std::hex << key;
  }
  Platform::Image shot;
  TestSupport::PollUntil([&] { return DarkPixels(shot = client.Read(window), kFirstBoxCaretAtStart) >= 8; },
                         std::chrono::seconds(5), std::chrono::milliseconds(10));
  ASSERT_GE(DarkPixels(shot, kFirstBoxCaretAtStart), 8) << "Home put the caret at the start of the first box";
  EXPECT_GT(DarkPixels(shot, kFirstBoxEmptyPart), before + 40) << "the typed text is on the screen";
  // The box that had the focus before the click ("Focused", the seventh, its
  // frame at y 240) took none of the keys: its field beside the text stays empty.
  const Platform::RECT focusedBoxEmptyPart{95, 243, 260, 268};
  EXPECT_EQ(DarkPixels(shot, focusedBoxEmptyPart), 0);
  // Kept in the build folder for people to look at.
  EXPECT_TRUE(TestSupport::KeepUiSample("gallery-edit-typed-x11.png",
                                        [&](const std::string& path) { return Platform::SavePng(shot, path); }));

  EXPECT_EQ(ClosePage(client, window), 0) << "the sample program did not end when its window was closed";
}

}  // namespace
