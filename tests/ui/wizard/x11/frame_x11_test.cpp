// The wizard frame as a person meets it on a display: shown by the X11
// presenter under Xvfb, its close button clicked with XTest asks the exit
// question (the dimming overlay and the dialog come up) instead of closing;
// QUIT, chosen from the keyboard, then ends the program.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "support/sample_window_on_xvfb.h"
#include "support/x_client.h"

namespace {

// The close button: the top-right 32 x 32 corner of the 768 x 512 window.
constexpr std::int32_t kCloseX = 752;
constexpr std::int32_t kCloseY = 16;
// A point of the page area the exit dialog does not cover: white until the
// dimming overlay lies over it.
constexpr std::int32_t kProbeX = 700;
constexpr std::int32_t kProbeY = 480;
constexpr std::uint32_t kPageWhite = 0xFFFFFFFF;

using FrameOnXvfbTest = TestSupport::SampleWindowOnXvfb<96>;

// Reads the window back until the probe's colour satisfies the test; false
// after five seconds (the program handles X input on its own time).
bool WaitForProbe(X11Test::XClient& client, std::uint32_t window, const std::function<bool(std::uint32_t)>& test,
                  std::uint32_t& last) {
  return client.WaitForPixel(window, kProbeX, kProbeY, test, last, std::chrono::seconds(5));
}

TEST_F(FrameOnXvfbTest, TheCloseButtonAsksTheExitQuestion) {
  std::uint32_t window = ShowPage("frame");
  ASSERT_NE(window, 0u) << "the sample program showed no frame";
  X11Test::XClient client(Display());
  ASSERT_TRUE(client.Connected());
  std::uint32_t seen = 0;
  ASSERT_TRUE(WaitForProbe(client, window, [](std::uint32_t p) { return p == kPageWhite; }, seen))
      << std::hex << seen;

  client.Click(window, kCloseX, kCloseY);
  EXPECT_TRUE(WaitForProbe(client, window, [](std::uint32_t p) { return p != kPageWhite; }, seen))
      << "the overlay dims the frame while the question is asked";
  EXPECT_TRUE(Running()) << "the close button ended the program without asking";

  // QUIT is the question's first button: Tab to it, Enter presses it.
  for (std::uint32_t key : {X11Test::kTabKey, X11Test::kReturnKey}) ASSERT_TRUE(client.PressKey(key));
  EXPECT_EQ(WaitEnd(), 0) << "QUIT ends the wizard";
}

}  // namespace
