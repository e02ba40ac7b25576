/*
 * Runs the X11 presenter against an Xvfb server and looks at the result from outside, through a
 * second X connection. Tests change platform windows and read the X windows' geometry, depth and
 * pixels, or inject pointer and key events and look for the messages in the recording log. The
 * presenter works while the test's thread pumps messages, so results are awaited with PumpUntil,
 * and Sync comes before direct reads of the server. Layered windows are tested both with a
 * compositing manager and without one.
 */
#include "platform/window/x11/presenter.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../recording_window.h"
#include "platform/window/layered_window.h"
#include "platform/window/message_loop.h"
#include "platform/window/painter.h"
#include "platform/window/window.h"
#include "pump.h"
#include "support/xvfb_fixture.h"
#include "support/x_client.h"

namespace {
using namespace Platform;
using namespace Platform::Win32;
using WindowTest::MakeWindow;
using X11Test::PumpUntil;

// Fills the window with the colour in its user data; a press starts the
// window drag when the user data's low byte is 1.
LRESULT Hook(HWND window, std::uint32_t message, WPARAM, LPARAM, bool& handled) {
  // The user data serves two purposes: the whole value is the fill colour, and its low byte
  // decides whether a press drags.
  auto colour = static_cast<std::uint32_t>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (message == WM_PAINT) {
    handled = true;
    PaintScope scope(window);
    RECT client{};
    GetClientRect(window, &client);
    if (Painter* painter = scope.GetPainter()) painter->FillRectangle(colour, {0, 0, client.right, client.bottom});
  }
  if (message == WM_LBUTTONDOWN && (colour & 0xFF) == 1) {
    handled = true;
    // This comes back through the same window procedure; the hook leaves it unhandled, so
    // DefWindowProcW receives the move command.
    SendMessageW(window, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, 0);
  }
  return 0;
}

// Searches the whole log, not just the newest entries, so a message that arrived during an earlier
// wait still counts. Without a point, the position is not compared.
bool Logged(std::uint32_t message, WPARAM wParam, std::optional<POINT> point = std::nullopt) {
  for (const WindowTest::Received& r : WindowTest::Only(message)) {
    if (r.wParam != wParam) continue;
    if (!point || (PointParamX(r.lParam) == point->x && PointParamY(r.lParam) == point->y)) return true;
  }
  return false;
}

class X11PresenterTest : public TestSupport::XvfbSuite<96> {
 protected:
  void SetUp() override {
    XvfbSuite::SetUp();
    // Without a usable server there is no display to connect to, and a skip in the base SetUp does
    // not end this function.
    if (IsSkipped() || HasFailure()) return;
    std::string error;
    presenter_ = X11::StartPresenter(Display(), error);
    ASSERT_NE(presenter_, nullptr) << error;
    client_ = std::make_unique<X11Test::XClient>(Display());
    ASSERT_TRUE(client_->Connected());
    WindowTest::SetHook(&Hook);
    WindowTest::Log().clear();
  }
  void TearDown() override {
    WindowTest::SetHook(nullptr);
    presenter_.reset();
    // Starting a presenter takes over the server's DPI for the whole process, so later tests need
    // the default put back.
    SetScreenDpiForTesting({96, 96});
  }
  HWND Shown(RECT rect, std::uint32_t colour, std::uint32_t exStyle = 0, HWND owner = nullptr) {
    HWND window = MakeWindow(WS_POPUP, owner, rect);
    // Colour and extended style are set before ShowWindow: the first paint reads the colour, and
    // MakeWindow creates the window with extended style 0.
    SetWindowLongPtrW(window, GWLP_USERDATA, colour);
    SetWindowLongPtrW(window, GWL_EXSTYLE, exStyle);
    ShowWindow(window, SW_SHOW);
    return window;
  }
  // Painted and on the screen.
  bool Presented(HWND window, std::uint32_t pixel) {
    // Pumps until the pixel matches, because painting happens in dispatched messages; each try
    // syncs first so that the drawing has reached the server before the read.
    return PumpUntil([&] {
      presenter_->Sync();
      return client_->Read(presenter_->XWindowOf(window)).Pixel(1, 1) == pixel;
    });
  }

  std::unique_ptr<X11::Presenter> presenter_;
  std::unique_ptr<X11Test::XClient> client_;
};

TEST_F(X11PresenterTest, ATopLevelWindowIsShownMovedHiddenAndDestroyedAsAnXWindow) {
  HWND top = Shown({50, 60, 250, 160}, 0xFF3366CC);
  std::uint32_t id = presenter_->XWindowOf(top);
  // No messages were pumped since ShowWindow, so the X window has to exist as soon as that call
  // returns.
  ASSERT_NE(id, 0u);
  presenter_->Sync();
  X11Test::WindowState state = client_->State(id);
  EXPECT_TRUE(state.viewable);
  EXPECT_FALSE(state.overrideRedirect);
  EXPECT_EQ(state.depth, 24);
  EXPECT_EQ(state.x, 50);
  EXPECT_EQ(state.y, 60);
  EXPECT_EQ(state.width, 200);
  EXPECT_EQ(state.height, 100);
  EXPECT_TRUE(Presented(top, 0xFF3366CC));
  // The window names its process and program, so it is told from others.
  EXPECT_EQ(client_->Pid(id), static_cast<std::uint32_t>(getpid()));
  const std::string program = program_invocation_short_name;
  ASSERT_FALSE(program.empty());
  std::string programClass = program;
  // The cast keeps toupper defined for characters that are negative as plain char.
  programClass[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(programClass[0])));
  // WM_CLASS holds two strings, instance and class, each ended by a zero byte. Adding '\0' as a
  // character keeps that byte, where a string literal would add nothing.
  EXPECT_EQ(client_->WmClass(id), program + '\0' + programClass + '\0');

  SetWindowPos(top, 70, 80, 300, 120, 0);
  presenter_->Sync();
  state = client_->State(id);
  EXPECT_EQ(state.x, 70);
  EXPECT_EQ(state.y, 80);
  EXPECT_EQ(state.width, 300);
  EXPECT_EQ(state.height, 120);

  ShowWindow(top, SW_HIDE);
  presenter_->Sync();
  EXPECT_FALSE(client_->State(id).viewable);
  DestroyWindow(top);
  presenter_->Sync();
  EXPECT_EQ(presenter_->XWindowOf(top), 0u);
  EXPECT_EQ(client_->State(id).depth, 0);  // no such window any more
}

TEST_F(X11PresenterTest, AnExposedPartIsPaintedAgain) {
  HWND top = Shown({100, 100, 260, 220}, 0xFF3366CC);
  ASSERT_TRUE(Presented(top, 0xFF3366CC));
  std::uint32_t id = presenter_->XWindowOf(top);
  // Covers screen (120, 120) to (160, 160), which is (20, 20) to (60, 60) in the window, so the
  // pixel at (30, 30) is hidden.
  std::uint32_t cover = client_->Cover(120, 120, 40, 40);
  EXPECT_EQ(client_->Read(id).Pixel(30, 30), 0xFF000000u);
  // Counted before the cover goes, so that the wait below needs a new WM_PAINT as well as the
  // right colour.
  std::size_t paints = WindowTest::Only(WM_PAINT).size();
  client_->Unmap(cover);
  EXPECT_TRUE(PumpUntil([&] {
    presenter_->Sync();
    return WindowTest::Only(WM_PAINT).size() > paints && client_->Read(id).Pixel(30, 30) == 0xFF3366CCu;
  }));
  DestroyWindow(top);
}

TEST_F(X11PresenterTest, XInputArrivesAsMessages) {
  HWND top = Shown({200, 150, 400, 300}, 0xFF808080);
  ASSERT_TRUE(Presented(top, 0xFF808080));
  struct Step {
    const char* what;
    std::function<void()> act;
    std::uint32_t message;
    WPARAM wParam;
    std::optional<POINT> point;
  };
  X11Test::XClient& x = *client_;
  // The order matters: the first step puts the pointer at screen (220, 180), which is (20, 30) in
  // the window, and later steps rely on it. Steps with an empty action expect a further message
  // from the step before. X reports the wheel as buttons 4 and 5; the delta sits in the high word
  // of wParam, and the 16-bit cast keeps the negative one from spreading its sign into higher
  // bits.
  const std::vector<Step> steps = {
      {"motion", [&] { x.MovePointer(220, 180); }, WM_MOUSEMOVE, 0, POINT{20, 30}},
      {"press", [&] { x.Button(1, true); }, WM_LBUTTONDOWN, 0, POINT{20, 30}},
      {"activation by the click", [] {}, WM_ACTIVATE, WA_ACTIVE, std::nullopt},
      {"release", [&] { x.Button(1, false); }, WM_LBUTTONUP, 0, POINT{20, 30}},
      {"wheel away", [&] { x.Button(4, true), x.Button(4, false); }, WM_MOUSEWHEEL,
       static_cast<WPARAM>(WHEEL_DELTA) << 16, POINT{20, 30}},
      {"wheel toward", [&] { x.Button(5, true), x.Button(5, false); }, WM_MOUSEWHEEL,
       static_cast<WPARAM>(static_cast<std::uint16_t>(-WHEEL_DELTA)) << 16, POINT{20, 30}},
      {"key down", [&] { ASSERT_TRUE(x.Key('a', true)); }, WM_KEYDOWN, 'A', std::nullopt},
      {"its character", [] {}, WM_CHAR, 'a', std::nullopt},
      {"key up", [&] { ASSERT_TRUE(x.Key('a', false)); }, WM_KEYUP, 'A', std::nullopt},
      {"Enter", [&] { ASSERT_TRUE(x.Key(0xFF0D, true)); }, WM_KEYDOWN, VK_RETURN, std::nullopt},
  };
  for (const Step& step : steps) {
    step.act();
    EXPECT_TRUE(PumpUntil([&] { return Logged(step.message, step.wParam, step.point); })) << step.what;
  }
  EXPECT_EQ(GetFocus(), top);
  // The last step only pressed Enter, and the server would go on holding it down.
  ASSERT_TRUE(x.Key(0xFF0D, false));
  DestroyWindow(top);
}

TEST_F(X11PresenterTest, BorderlessPopupsAreOverrideRedirectAndLayeredOnesHaveAlpha) {
  // A display that blends: the server composes layered windows itself.
  ASSERT_TRUE(client_->ClaimCompositor());
  HWND owner = Shown({0, 0, 50, 50}, 0xFF000000);
  struct Case {
    const char* what;
    std::uint32_t exStyle;
    HWND owner;
    bool overrideRedirect;
    std::uint8_t depth;
  };
  // Only the plain window without an owner is left to a window manager; the other kinds place
  // themselves. Depth 32 is expected for the layered one alone, as only it carries alpha.
  for (const Case& c : {Case{"owned popup", 0, owner, true, 24}, Case{"layered window", WS_EX_LAYERED, nullptr, true, 32},
                        Case{"tool window", WS_EX_TOOLWINDOW, nullptr, true, 24},
                        Case{"main window", 0, nullptr, false, 24}}) {
    HWND window = Shown({300, 300, 340, 330}, 0x80FF0000, c.exStyle, c.owner);
    presenter_->Sync();
    X11Test::WindowState state = client_->State(presenter_->XWindowOf(window));
    EXPECT_EQ(state.overrideRedirect, c.overrideRedirect) << c.what;
    EXPECT_EQ(state.depth, c.depth) << c.what;
    if (c.depth == 32) {
      // The premultiplied surface reaches the server as it is, alpha included.
      std::uint32_t painted = 0;
      // Waits for the window's own surface to be painted and takes the pixel from there, so the
      // comparison with the server needs no assumption about how the colour was premultiplied.
      ASSERT_TRUE(PumpUntil([&] { return (painted = CaptureWindow(window).Pixel(1, 1)) != 0; }));
      EXPECT_EQ(painted >> 24, 0x80u);
      EXPECT_TRUE(Presented(window, painted)) << c.what;
    }
    DestroyWindow(window);
  }
  DestroyWindow(owner);
}

TEST_F(X11PresenterTest, ALayeredWindowShowsItsBitmapWithAlpha) {
  // Claimed before the window is shown, because an X window's depth is fixed when it is created
  // and 32 is expected only with a compositor.
  ASSERT_TRUE(client_->ClaimCompositor());
  HWND layered = Shown({10, 10, 20, 20}, 0, WS_EX_LAYERED);
  Image bitmap(40, 30);
  std::fill(bitmap.Data(), bitmap.Data() + 40 * 30, 0x40200000u);  // premultiplied, a quarter opaque
  // Also moves and resizes the window, from 10 by 10 at (10, 10) to the bitmap's 40 by 30 at (500,
  // 400).
  ASSERT_TRUE(UpdateLayeredWindow(layered, {500, 400}, bitmap));
  EXPECT_TRUE(Presented(layered, 0x40200000u));
  X11Test::WindowState state = client_->State(presenter_->XWindowOf(layered));
  EXPECT_EQ(state.depth, 32);
  EXPECT_EQ(state.x, 500);
  EXPECT_EQ(state.width, 40);
  DestroyWindow(layered);
}

// Without a compositing manager the server shows an ARGB window's
// premultiplied pixels over black: the dimming layer over the wizard came out
// black. The presenter blends it over the program's window below instead, and
// again when that window repaints; a layered window over nothing of the
// program's (the shadow around the wizard) is not shown.
TEST_F(X11PresenterTest, WithoutACompositorALayeredWindowIsBlendedOverTheProgramsWindowBelow) {
  HWND below = Shown({200, 200, 400, 300}, 0xFFFFFFFF);
  ASSERT_TRUE(Presented(below, 0xFFFFFFFF));
  HWND layered = Shown({200, 200, 400, 300}, 0, WS_EX_LAYERED | WS_EX_TOOLWINDOW);
  Image dim(200, 100);
  std::fill(dim.Data(), dim.Data() + 200 * 100, 0x80001026u);  // 0x8000204D premultiplied
  ASSERT_TRUE(UpdateLayeredWindow(layered, {200, 200}, dim));
  // Alpha 0x80 lets 127 of 255 of the white through, 0x7F per channel; adding the layer's 0, 0x10
  // and 0x26 gives 0x7F, 0x8F and 0xA5.
  const std::uint32_t overWhite = 0xFF7F8FA5u;
  EXPECT_TRUE(Presented(layered, overWhite));
  presenter_->Sync();
  X11Test::WindowState state = client_->State(presenter_->XWindowOf(layered));
  EXPECT_TRUE(state.viewable);
  EXPECT_EQ(state.depth, 24) << "an opaque window: nothing is left for the server to blend";

  // The window below repaints (the wizard's progress under a question).
  SetWindowLongPtrW(below, GWLP_USERDATA, static_cast<std::intptr_t>(0xFF000000u));
  // Only the lower window is told to repaint; the layered one gets no call of its own. Over black
  // nothing shines through, which leaves the layer's own 0, 0x10 and 0x26.
  RedrawWindow(below, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  EXPECT_TRUE(Presented(layered, 0xFF001026u)) << "composed again over the new pixels";

  // Starts at (590, 590), well clear of the lower window, which ends at (400, 300).
  HWND around = Shown({590, 590, 700, 700}, 0, WS_EX_LAYERED | WS_EX_TOOLWINDOW);
  Image frame(110, 110);
  std::fill(frame.Data(), frame.Data() + 110 * 110, 0x40000000u);
  ASSERT_TRUE(UpdateLayeredWindow(around, {590, 590}, frame));
  presenter_->Sync();
  EXPECT_FALSE(client_->State(presenter_->XWindowOf(around)).viewable) << "nothing of ours below it";
  DestroyWindow(around);
  DestroyWindow(layered);
  DestroyWindow(below);
}

// A part of the window below repaints (a turning image under a question):
// the layered window is composed again over that part, in its place, and
// the rest of it keeps what it showed.
TEST_F(X11PresenterTest, APartOfTheWindowBelowRepaintedIsComposedAgainInItsPlace) {
  HWND below = Shown({200, 200, 400, 300}, 0xFFFFFFFF);
  ASSERT_TRUE(Presented(below, 0xFFFFFFFF));
  HWND layered = Shown({200, 200, 400, 300}, 0, WS_EX_LAYERED | WS_EX_TOOLWINDOW);
  Image dim(200, 100);
  std::fill(dim.Data(), dim.Data() + 200 * 100, 0x80001026u);
  ASSERT_TRUE(UpdateLayeredWindow(layered, {200, 200}, dim));
  const std::uint32_t overWhite = 0xFF7F8FA5u, overBlack = 0xFF001026u;
  ASSERT_TRUE(Presented(layered, overWhite));

  SetWindowLongPtrW(below, GWLP_USERDATA, static_cast<std::intptr_t>(0xFF000000u));
  // Covers x from 30 to 49 and y from 40 to 59. Both windows have the same place and size, so the
  // numbers hold for the layered one too.
  const RECT part{30, 40, 50, 60};
  RedrawWindow(below, &part, RDW_INVALIDATE | RDW_UPDATENOW);
  Image shown;
  EXPECT_TRUE(PumpUntil([&] {
    presenter_->Sync();
    // The picture is kept, so the checks after the wait look at the same frame that showed the
    // change.
    shown = client_->Read(presenter_->XWindowOf(layered));
    return shown.Pixel(30, 40) == overBlack;
  }));
  EXPECT_EQ(shown.Pixel(49, 59), overBlack);
  // The first four points lie one pixel beyond the left, right, top and bottom edges, so a patch
  // that is shifted or too large is caught; the last is far away.
  for (const POINT outside : {POINT{29, 40}, POINT{50, 59}, POINT{30, 39}, POINT{49, 60}, POINT{1, 1}}) {
    EXPECT_EQ(shown.Pixel(outside.x, outside.y), overWhite) << outside.x << ", " << outside.y;
  }
  DestroyWindow(layered);
  DestroyWindow(below);
}

TEST_F(X11PresenterTest, TheDragMovesTheWindowWithThePointer) {
  HWND top = Shown({300, 300, 400, 380}, 0xFF00FF01);  // low byte 1: a press drags
  ASSERT_TRUE(Presented(top, 0xFF00FF01));
  client_->MovePointer(310, 310);
  client_->Button(1, true);
  // The move is sent only once the drag runs; before that it would be an ordinary motion.
  ASSERT_TRUE(PumpUntil([&] { return presenter_->Dragging(); }));
  client_->MovePointer(350, 335);
  RECT rect{};
  // The pointer went 40 right and 25 down, so (300, 300) becomes (340, 325) and the size stays 100
  // by 80.
  EXPECT_TRUE(PumpUntil([&] { return GetWindowRect(top, &rect) && rect.left == 340 && rect.top == 325; }));
  EXPECT_EQ(rect.right, 440);
  EXPECT_EQ(rect.bottom, 405);
  presenter_->Sync();
  X11Test::WindowState state = client_->State(presenter_->XWindowOf(top));
  EXPECT_EQ(state.x, 340);
  EXPECT_EQ(state.y, 325);

  client_->Button(1, false);
  ASSERT_TRUE(PumpUntil([&] { return !presenter_->Dragging(); }));
  client_->MovePointer(360, 345);  // the window stays where the drag left it
  // Screen (360, 345) less the window's (340, 325) is (20, 20). Seeing this message proves the
  // motion was handled before the position is checked again.
  EXPECT_TRUE(PumpUntil([&] { return Logged(WM_MOUSEMOVE, 0, POINT{20, 20}); }));
  GetWindowRect(top, &rect);
  EXPECT_EQ(rect.left, 340);
  EXPECT_TRUE(WindowTest::Only(WM_LBUTTONUP).empty());  // the drag took the release
  DestroyWindow(top);
}

// A server with another DPI than the default 96, so that a value taken from the server can be told
// from one never set.
class X11PresenterDpiTest : public TestSupport::XvfbSuite<144> {};

TEST_F(X11PresenterDpiTest, TheDpiAndTheScreenSizeComeFromTheServer) {
  const ScreenSize before = GetScreenSize();
  std::string error;
  auto presenter = X11::StartPresenter(Display(), error);
  ASSERT_NE(presenter, nullptr) << error;
  EXPECT_EQ(presenter->Dpi().x, 144);
  EXPECT_EQ(presenter->Dpi().y, 144);
  EXPECT_EQ(GetScreenDpi().y, 144);
  EXPECT_EQ(GetScreenSize().width, 1280);  // the fixture's screen
  EXPECT_EQ(GetScreenSize().height, 1024);
  presenter.reset();
  // DPI and screen size are process-wide and were changed by the start, so both are put back by
  // hand.
  SetScreenDpiForTesting({96, 96});
  SetScreenSize(before);
}

TEST(X11PresenterStartTest, AnUnusableDisplayIsReportedAndChangesNothing) {
  std::string error;
  EXPECT_EQ(X11::StartPresenter("not a display", error), nullptr);
  EXPECT_NE(error.find("not a display"), std::string::npos);
  // Relies on the earlier tests having restored 96; a failed start must leave it alone.
  EXPECT_EQ(GetScreenDpi().x, 96);
}

}  // namespace
