// The installation's dialogs as a person meets them on a display: shown by
// the X11 presenter under Xvfb, answered with XTest clicks and keys. Each test
// reads the command the dialog ended with and what the screen shows.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/window/window_types.h"
#include "support/build_paths.h"
#include "support/sample_window_on_xvfb.h"
#include "support/poll_until.h"
#include "support/spawn.h"
#include "support/x_client.h"

namespace {

struct Point {
  std::int32_t x;
  std::int32_t y;
};

// Window-relative places at 96 DPI, read off the gallery's pictures of the
// dialogs. The question "dialog-retry-cancel" (384 x 212): RETRY and CANCEL.
constexpr Point kQuestionRetry{104, 164};
constexpr Point kQuestionCancel{280, 164};
// The files-in-use question (384 x 345): RETRY, CONTINUE, CANCEL.
constexpr Point kFilesInUseContinue{191, 297};
// The retry-connection dialog: the proxy link and RETRY collapsed; with the
// panel shown, the use-proxy box, the host and port fields and RETRY.
constexpr Point kProxyLink{84, 159};
constexpr Point kCollapsedRetry{112, 210};
constexpr Point kUseProxyBox{31, 197};
constexpr Point kHostField{300, 263};
constexpr Point kPortField{300, 333};
constexpr Point kExpandedRetry{112, 529};
constexpr Platform::RECT kHostFieldInside{26, 251, 392, 276};

void Click(X11Test::XClient& client, std::uint32_t window, Point at) { client.Click(window, at.x, at.y); }

void Type(X11Test::XClient& client, const std::vector<std::uint32_t>& keys) {
  for (std::uint32_t key : keys) ASSERT_TRUE(client.PressKey(key)) << std::hex << key;
}

class DialogsOnXvfbTest : public TestSupport::SampleWindowOnXvfb<96> {
 protected:
  // The program's exit code and the command its dialog ended with.
  std::string Ended() {
    const int code = WaitEnd();
    return code == 0 ? EndCommand() : "exit " + std::to_string(code);
  }
};

std::vector<std::uint32_t> KeysOf(const std::string& text) { return {text.begin(), text.end()}; }

// The program handles X input on its own time: the waits give it five
// seconds.
constexpr std::chrono::seconds kInputBound{5};

// Waits until the window's geometry satisfies the test; false after the bound.
bool WaitForState(X11Test::XClient& client, std::uint32_t window,
                  const std::function<bool(const X11Test::WindowState&)>& test, X11Test::WindowState& last) {
  return TestSupport::PollUntil([&] { return test(last = client.State(window)); }, kInputBound,
                                std::chrono::milliseconds(10));
}

// The check box's tick is the accent blue.
bool IsTicked(std::uint32_t p) { return (p & 0xFF) > (p >> 16 & 0xFF) + 0x40; }

// Pixels of the rectangle dark enough to be typed text (a field's grey hint
// is lighter).
int InkIn(const Platform::Image& image, const Platform::RECT& rect) {
  int ink = 0;
  for (std::int32_t y = rect.top; y < rect.bottom; ++y) {
    for (std::int32_t x = rect.left; x < rect.right; ++x) {
      std::uint32_t p = image.Pixel(x, y);
      ink += (p >> 16 & 0xFF) < 0x80 && (p >> 8 & 0xFF) < 0x80 && (p & 0xFF) < 0x80;
    }
  }
  return ink;
}

struct Answer {
  const char* name;
  std::function<void(X11Test::XClient&, std::uint32_t)> give;
  const char* command;  // as the program reports it
};

// A click on a button, the keyboard (Tab from the dialog's tab stop to the
// buttons in order, Enter presses the focused one) and the window manager's
// close each end the question with their command.
TEST_F(DialogsOnXvfbTest, AQuestionEndsWithTheCommandOfTheButtonPressedOrZeroWhenClosed) {
  const std::vector<Answer> answers = {
      {"click RETRY", [](auto& c, auto w) { Click(c, w, kQuestionRetry); }, "20"},
      {"click CANCEL", [](auto& c, auto w) { Click(c, w, kQuestionCancel); }, "12"},
      {"Tab Enter", [](auto& c, auto) { Type(c, {X11Test::kTabKey, X11Test::kReturnKey}); }, "20"},
      {"Tab Tab Enter", [](auto& c, auto) { Type(c, {X11Test::kTabKey, X11Test::kTabKey, X11Test::kReturnKey}); }, "12"},
      {"window manager's close", [](auto& c, auto w) { c.Close(w); }, "0"},
  };
  for (const Answer& answer : answers) {
    SCOPED_TRACE(answer.name);
    std::uint32_t window = ShowPage("dialog-retry-cancel");
    ASSERT_NE(window, 0u) << "the sample program showed no dialog";
    X11Test::XClient client(Display());
    ASSERT_TRUE(client.Connected());
    EXPECT_TRUE(client.State(window).viewable);
    answer.give(client, window);
    EXPECT_EQ(Ended(), answer.command);
  }
}

// The files-in-use question of a running installation: CONTINUE answers 21,
// which the installation's message handler turns into its own answer.
TEST_F(DialogsOnXvfbTest, TheFilesInUseQuestionAnswersContinueWhenItsButtonIsClicked) {
  std::uint32_t window = ShowPage("dialog-files-in-use");
  ASSERT_NE(window, 0u) << "the sample program showed no dialog";
  X11Test::XClient client(Display());
  ASSERT_TRUE(client.Connected());
  X11Test::WindowState state = client.State(window);
  EXPECT_EQ(state.width, 384);
  EXPECT_EQ(state.height, 345);
  Click(client, window, kFilesInUseContinue);
  EXPECT_EQ(Ended(), "21");
}

// The proxy panel opens below the link and the window grows by the panel,
// moving up by half of it; the proxy typed into its fields shows on the
// screen; closing the panel returns the window to its first place and size,
// and RETRY with the box ticked saves the proxy on the machine.
TEST_F(DialogsOnXvfbTest, TheRetryDialogsProxyPanelOpensTakesAProxyAndClosesToItsFirstPlace) {
  std::uint32_t window = ShowPage("dialog-retry-connection");
  ASSERT_NE(window, 0u) << "the sample program showed no dialog";
  X11Test::XClient client(Display());
  ASSERT_TRUE(client.Connected());
  const X11Test::WindowState first = client.State(window);

  Click(client, window, kProxyLink);
  X11Test::WindowState open;
  ASSERT_TRUE(WaitForState(client, window, [&](const auto& s) { return s.height > first.height; }, open))
      << "the proxy link opened no panel";
  const std::int32_t grown = open.height - first.height;
  EXPECT_EQ(open.y, first.y - grown / 2);
  EXPECT_EQ(open.x, first.x);

  // The fields take input once the box shows its tick, as a person waits
  // for it.
  Click(client, window, kUseProxyBox);
  std::uint32_t box = 0;
  EXPECT_TRUE(client.WaitForPixel(window, kUseProxyBox.x, kUseProxyBox.y, &IsTicked, box, kInputBound))
      << "the use-proxy box shows no tick: " << std::hex << box;
  Click(client, window, kHostField);
  const int emptyField = InkIn(client.Read(window), kHostFieldInside);
  Type(client, KeysOf("proxy.test"));
  Click(client, window, kPortField);
  Type(client, KeysOf("3128"));
  int typed = 0;
  EXPECT_TRUE(TestSupport::PollUntil([&] { return (typed = InkIn(client.Read(window), kHostFieldInside)) >= emptyField + 40; },
                                     kInputBound, std::chrono::milliseconds(10)))
      << "the typed host shows in its field: " << typed << " dark pixels";

  Click(client, window, kProxyLink);
  X11Test::WindowState closed;
  EXPECT_TRUE(WaitForState(client, window, [&](const auto& s) { return s.height == first.height; }, closed))
      << "the proxy link closed no panel";
  EXPECT_EQ(closed.x, first.x);
  EXPECT_EQ(closed.y, first.y);

  Click(client, window, kCollapsedRetry);
  EXPECT_EQ(Ended(), "20");
  const std::vector<std::string> query = {TestSupport::MachineProgram(), "--root", MachineRoot(), "reg", "query",
                                          "HKLM\\Software\\Quorbel\\Global\\HttpProxy"};
  TestSupport::ProgramResult saved = TestSupport::RunProgram(query);
  ASSERT_TRUE(saved.Succeeded()) << saved.Describe(query);
  EXPECT_NE(saved.output.find("proxy.test"), std::string::npos) << saved.output;
  EXPECT_NE(saved.output.find("0xc38"), std::string::npos) << saved.output;  // port 3128
}

}  // namespace
