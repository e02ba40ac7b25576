// The sample window program: saved headless at 96 and 144 DPI, and shown on
// Xvfb, where a screenshot taken with xwd must match the headless picture.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/window/image.h"
#include "support/build_paths.h"
#include "support/file_text.h"
#include "support/spawn.h"
#include "support/temp_folder.h"
#include "support/ui_samples.h"
#include "support/xvfb_fixture.h"
#include "support/x_client.h"

namespace {

// How long a sample program may take to end once asked.
constexpr std::chrono::seconds kProgramEnd{10};

// The heading image, a 32 x 32 disc at the padding (24 design pixels): its
// ring and its light centre.
constexpr std::uint32_t kRing = 0xFF9BC225;
constexpr std::uint32_t kCentre = 0xFFEBF3D3;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;
constexpr std::uint32_t kAccentBar = 0xFF9BC225;

// Saved without a display at the path.
Platform::Image Headless(std::int32_t dpi, const std::string& path) {
  std::filesystem::remove(path);
  std::vector<std::string> arguments = {TestSupport::SampleWindowProgram(), "--png", path, "--dpi", std::to_string(dpi)};
  TestSupport::ProgramResult result = TestSupport::RunProgram(arguments);
  EXPECT_TRUE(result.Succeeded()) << result.Describe(arguments);
  return X11Test::ReadPngFile(path);
}

// The same, kept in the build folder for people to look at.
Platform::Image HeadlessKept(std::int32_t dpi, const std::string& name) {
  Platform::Image image;
  EXPECT_TRUE(TestSupport::KeepUiSample(name, [&](const std::string& path) {
    image = Headless(dpi, path);
    return !image.IsEmpty();
  }));
  return image;
}

bool RowHas(const Platform::Image& image, std::int32_t x, std::uint32_t colour) {
  for (std::int32_t y = 0; y < image.Height(); ++y) {
    if (image.Pixel(x, y) == colour) return true;
  }
  return false;
}

struct OnScreen {
  Platform::Image screenshot;  // by xwd
  Platform::Image saved;       // by the same run, headless
};

// Runs the sample on the display, takes its screenshot with xwd and closes it
// as a window manager would.
OnScreen ShowAndShoot(const std::string& display) {
  OnScreen result;
  TestSupport::TempFolder folder;
  std::string idFile = folder.Path("id");
  TestSupport::SpawnOptions onDisplay;
  onDisplay.environment = {"DISPLAY=" + display};
  pid_t pid = TestSupport::SpawnProgram(
      {TestSupport::SampleWindowProgram(), "--x11", "--png", folder.Path("shown.png"), "--id-file", idFile}, onDisplay);
  if (pid <= 0) {
    ADD_FAILURE() << "cannot start the sample program";
    return result;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  int status = 0;
  while (!TestSupport::PathExists(idFile) && std::chrono::steady_clock::now() < deadline &&
         ::waitpid(pid, &status, WNOHANG) == 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::string id = TestSupport::ReadFile(idFile);
  if (id.empty()) {
    ADD_FAILURE() << "the sample program showed no window";
    ::kill(pid, SIGKILL);
    TestSupport::WaitProgramFor(pid, kProgramEnd);
    return result;
  }
  id.pop_back();  // the line's end
  std::vector<std::string> xwd = {"xwd", "-id", id, "-silent", "-out", folder.Path("shot.xwd")};
  TestSupport::ProgramResult shot = TestSupport::RunProgram(xwd, onDisplay);
  EXPECT_TRUE(shot.Succeeded()) << shot.Describe(xwd);
  X11Test::XClient client(display);
  client.Close(static_cast<std::uint32_t>(std::stoul(id)));
  EXPECT_EQ(TestSupport::WaitProgramFor(pid, kProgramEnd), 0) << "the sample program did not end when its window was closed";
  result.screenshot = X11Test::ReadXwdFile(folder.Path("shot.xwd"));
  result.saved = X11Test::ReadPngFile(folder.Path("shown.png"));
  return result;
}

void ExpectSamePixels(const Platform::Image& a, const Platform::Image& b, std::int32_t height, const char* what) {
  ASSERT_EQ(a.Width(), b.Width()) << what;
  std::int32_t differing = 0;
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < a.Width(); ++x) differing += a.Pixel(x, y) != b.Pixel(x, y);
  }
  EXPECT_EQ(differing, 0) << what;
}

TEST(SampleWindowTest, IsSavedAt96And144DpiWithoutADisplay) {
  Platform::Image at96 = HeadlessKept(96, "sample-window-program-96.png");
  Platform::Image at144 = HeadlessKept(144, "sample-window-program-144.png");
  ASSERT_EQ(at96.Width(), 384);
  ASSERT_EQ(at144.Width(), 576);
  // Text heights do not scale exactly; everything else does.
  EXPECT_NEAR(at144.Height(), at96.Height() * 1.5, at96.Height() * 0.1);
  // The heading image, scaled with the DPI: ring left, right, top and bottom,
  // centre, and the background beside it.
  struct Probe {
    const Platform::Image& image;
    std::int32_t centre;
    std::int32_t ring;
    std::int32_t outside;
  };
  for (const Probe& p : {Probe{at96, 40, 11, 17}, Probe{at144, 60, 18, 26}}) {
    EXPECT_EQ(p.image.Pixel(p.centre - p.ring, p.centre), kRing);
    EXPECT_EQ(p.image.Pixel(p.centre + p.ring, p.centre), kRing);
    EXPECT_EQ(p.image.Pixel(p.centre, p.centre - p.ring), kRing);
    EXPECT_EQ(p.image.Pixel(p.centre, p.centre + p.ring), kRing);
    EXPECT_EQ(p.image.Pixel(p.centre, p.centre), kCentre);
    EXPECT_EQ(p.image.Pixel(p.centre + p.outside, p.centre), kWhite);
  }
  EXPECT_TRUE(RowHas(at96, 200, kAccentBar));
  EXPECT_TRUE(RowHas(at144, 300, kAccentBar));
}

class SampleWindowAt96Test : public TestSupport::XvfbSuite<96> {};

TEST_F(SampleWindowAt96Test, TheXScreenshotMatchesTheHeadlessPicture) {
  ORVA_REQUIRE_PEER(TestSupport::RequirePrograms({"xwd"}));
  TestSupport::TempFolder folder;
  Platform::Image headless = Headless(96, folder.Path("headless.png"));
  OnScreen shown = ShowAndShoot(Display());
  ASSERT_FALSE(shown.screenshot.IsEmpty());
  EXPECT_EQ(shown.screenshot.Width(), headless.Width());
  EXPECT_EQ(shown.screenshot.Height(), headless.Height());
  // What was presented is what was painted, to the pixel.
  ExpectSamePixels(shown.screenshot, shown.saved, shown.saved.Height(), "presented surface");
  // Another run with the same fonts paints the same heading (image and title).
  ExpectSamePixels(shown.screenshot, headless, 80, "heading of the headless picture");
}

class SampleWindowAt144Test : public TestSupport::XvfbSuite<144> {};

TEST_F(SampleWindowAt144Test, TheServerDpiSizesTheShownWindow) {
  ORVA_REQUIRE_PEER(TestSupport::RequirePrograms({"xwd"}));
  TestSupport::TempFolder folder;
  Platform::Image headless = Headless(144, folder.Path("headless.png"));
  OnScreen shown = ShowAndShoot(Display());
  ASSERT_FALSE(shown.screenshot.IsEmpty());
  EXPECT_EQ(shown.screenshot.Width(), headless.Width());
  EXPECT_EQ(shown.screenshot.Height(), headless.Height());
  EXPECT_EQ(shown.screenshot.Pixel(42, 60), kRing);
  EXPECT_EQ(shown.screenshot.Pixel(60, 60), kCentre);
}

}  // namespace
