// The widget gallery as a person uses it: every page drawn headless at 96 and
// 144 DPI, and the buttons page shown on Xvfb, clicked and typed into with
// XTest input, the result read back from the X server.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "platform/window/image.h"
#include "support/build_paths.h"
#include "support/file_text.h"
#include "support/spawn.h"
#include "support/temp_folder.h"
#include "support/x_client.h"
#include "support/xvfb_fixture.h"

namespace {

// The live check box at the page's top-left corner: page padding 24, box
// column padding 3, 16 x 16 (at 96 DPI).
constexpr std::int32_t kBoxCentreX = 32;
constexpr std::int32_t kBoxCentreY = 35;
constexpr std::uint32_t kEmptyCentre = 0xFFFFFFFF;
constexpr std::uint32_t kCheckedHoverCentre = 0xFF326BAF;

Platform::Image ReadPng(const std::string& path) {
  std::string bytes = TestSupport::ReadFile(path);
  Platform::Image image;
  Platform::DecodePng(bytes.data(), bytes.size(), image);
  return image;
}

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
  std::string folder = TestSupport::BinaryDir() + "/ui-gallery";
  std::filesystem::create_directories(folder);
  std::vector<std::string> pages = Pages();
  ASSERT_GE(pages.size(), 5u);
  for (const std::string& page : pages) {
    Platform::Image at[2];
    const std::int32_t dpis[2] = {96, 144};
    for (int i = 0; i < 2; ++i) {
      std::string path = folder + "/" + page + "-" + std::to_string(dpis[i]) + ".png";
      std::filesystem::remove(path);
      std::vector<std::string> arguments = {TestSupport::SampleWindowProgram(), "--page", page,
                                            "--dpi", std::to_string(dpis[i]), "--png", path};
      TestSupport::ProgramResult result = TestSupport::RunProgram(arguments);
      EXPECT_TRUE(result.Succeeded()) << result.Describe(arguments);
      at[i] = ReadPng(path);
    }
    ASSERT_FALSE(at[0].IsEmpty()) << page;
    EXPECT_EQ(at[1].Width(), at[0].Width() * 3 / 2) << page;
    EXPECT_NEAR(at[1].Height(), at[0].Height() * 1.5, at[0].Height() * 0.15) << page;
  }
}

// The waiting child's exit code; killed (and -1) when it does not end in ten
// seconds.
int WaitExit(pid_t pid) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Reads the window back until the pixel shows the colour; false after five
// seconds (the program handles X input on its own time).
bool WaitForPixel(X11Test::XClient& client, std::uint32_t window, std::uint32_t colour, std::uint32_t& last) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  for (;;) {
    last = client.Read(window).Pixel(kBoxCentreX, kBoxCentreY);
    if (last == colour) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

class GalleryOnXvfbTest : public TestSupport::XvfbSuite<96> {};

TEST_F(GalleryOnXvfbTest, ACheckBoxClickedAndToggledWithSpaceShowsItsStateOnTheScreen) {
  TestSupport::TempFolder folder;
  std::string idFile = folder.Path("id");
  TestSupport::SpawnOptions onDisplay;
  onDisplay.environment = {"DISPLAY=" + Display()};
  pid_t pid = TestSupport::SpawnProgram({TestSupport::SampleWindowProgram(), "--page", "buttons", "--x11", "--png",
                                         folder.Path("shown.png"), "--id-file", idFile},
                                        onDisplay);
  ASSERT_GT(pid, 0) << "cannot start the sample program";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  int status = 0;
  while (!TestSupport::PathExists(idFile) && std::chrono::steady_clock::now() < deadline &&
         ::waitpid(pid, &status, WNOHANG) == 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::string id = TestSupport::ReadFile(idFile);
  if (id.empty()) {
    ::kill(pid, SIGKILL);
    WaitExit(pid);
    FAIL() << "the sample program showed no window";
  }
  auto window = static_cast<std::uint32_t>(std::stoul(id));
  X11Test::XClient client(Display());
  ASSERT_TRUE(client.Connected());
  X11Test::WindowState state = client.State(window);
  std::uint32_t seen = 0;
  EXPECT_TRUE(WaitForPixel(client, window, kEmptyCentre, seen)) << std::hex << seen;

  client.MovePointer(state.x + kBoxCentreX, state.y + kBoxCentreY);
  client.Button(1, true);
  client.Button(1, false);
  client.Sync();
  EXPECT_TRUE(WaitForPixel(client, window, kCheckedHoverCentre, seen)) << "after the click: " << std::hex << seen;

  // The click gave the box the focus: Space toggles it back.
  ASSERT_TRUE(client.Key(' ', true));
  ASSERT_TRUE(client.Key(' ', false));
  client.Sync();
  EXPECT_TRUE(WaitForPixel(client, window, kEmptyCentre, seen)) << "after Space: " << std::hex << seen;

  client.Close(window);
  EXPECT_EQ(WaitExit(pid), 0) << "the sample program did not end when its window was closed";
}

}  // namespace
