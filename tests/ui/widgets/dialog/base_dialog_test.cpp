/*
 * Exercises BaseDialog through a small dialog of four stacked widgets and two native child
 * windows. Most tests use Shown, which creates and shows the dialog on the test's own thread and
 * sends it messages directly, so that commands and focus can be read at once. The modal test
 * instead runs DoModal on a second thread and feeds it input from the first. TestDialog records
 * each command id it receives, and the expected lists depend on the fixed layout: bars 20 high
 * from the top, native windows from y = 80.
 */
#include "ui/widgets/dialog/base_dialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <thread>
#include <vector>

#include "platform/window/controls.h"
#include "platform/window/headless.h"
#include "platform/window/message_loop.h"
#include "platform/window/shell_open.h"
#include "platform/window/window.h"
#include "support/recording_opener.h"
#include "ui/widgets/command_root.h"
#include "ui/widgets/design/palette.h"

namespace {
using namespace OrvaInstaller;
using namespace Platform::Win32;
using WidgetsTest::Pump;
using WTLWidgets::Object;

constexpr std::uint32_t kDefaultId = 7;
constexpr std::uint32_t kEndId = 8;
constexpr std::uint32_t kFocusableId = 9;

// A focusable object that leaves Enter to the dialog.
class EnterBlindObject : public Object {
 public:
  using Object::Object;
  // Makes the dialog press its default object when Enter arrives while this one has the focus.
  bool HandlesEnterKey() const override { return false; }
};

// Gives a widget its id, click mode and colour. The height of 20 fixes the rows the tests aim at:
// the first bar covers y 0 to 19, the second 20 to 39, and so on. The parent was already set when
// the widget was constructed, so it is not used here.
Object* Bar(Object* parent, Object* bar, std::uint32_t id, std::uint32_t clickMode, std::uint32_t colour) {
  bar->SetId(id);
  bar->SetClickMode(clickMode);
  bar->SetFixedHeight(20);
  bar->SetBackgroundColour(colour);
  (void)parent;
  bar->Show();
  return bar;
}

// 100 x 100 at (300, 200): a default object, an object that ends the
// dialog, two focusable objects (one blind to Enter), a native edit box and
// a window of another class that paints nothing, beside empty space at the
// bottom right.
class TestDialog : public BaseDialog {
 public:
  // The widgets can be made before the dialog has a window; the native controls cannot and wait
  // for OnInitDialog. The order of construction is the order from top to bottom and the order of
  // Tab. Only the two with a focus mode take part in tabbing.
  TestDialog() {
    byDefault = Bar(this, new Object(this), kDefaultId, WTLWidgets::kDefaultObjectClickMode | 2, AccentColour);
    ender = Bar(this, new Object(this), kEndId, 2, ButtonColour);
    focusable = Bar(this, new Object(this), kFocusableId, 2, ErrorColour);
    focusable->SetFocusMode(1);
    blind = Bar(this, new EnterBlindObject(this), 10, 2, WarningColour);
    blind->SetFocusMode(1);
  }
  std::intptr_t OnInitDialog() override {
    BaseDialog::OnInitDialog();
    // The edit box has WS_TABSTOP and the window after it does not, so Tab visits the first and
    // passes over the second. Together they span x 0 to 79, which leaves the corner from (80, 80)
    // empty for the tests that press on nothing.
    edit = Platform::CreateWindowExW(0, Platform::kEditClass, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 80, 50, 20,
                                     GetHostWindow(), 55);
    other = Platform::CreateWindowExW(0, kTabStopClass, L"", WS_CHILD | WS_VISIBLE, 50, 80, 30, 20, GetHostWindow(), 56);
    Platform::SetWindowPos(GetHostWindow(), 300, 200, 100, 100, 0);
    // The widget tree keeps a size of its own beside the window's; both are set to 100 x 100
    // before Arrange places the bars.
    SetWidth(100);
    SetHeight(100);
    Arrange();
    return 0;
  }
  void OnShowWindow(bool shown) override {
    BaseDialog::OnShowWindow(shown);
    // Runs after the base class has handled the showing, and not on hiding. The hook may be empty.
    if (shown && onShown) onShown(GetHostWindow());
  }
  bool OnCommand(std::uint32_t id, bool) override {
    // Recorded before the dialog ends, so the id that ends it is in the list as well.
    commands.push_back(id);
    if (id == kEndId) EndDialog(id);
    return true;
  }
  std::function<void(Platform::HWND)> onShown;
  std::vector<std::uint32_t> commands;
  Object* byDefault;
  Object* ender;
  Object* focusable;
  Object* blind;
  Platform::HWND edit = nullptr;
  Platform::HWND other = nullptr;
};

// The dialog made and shown on the test's own thread, without a loop.
struct Shown {
  // Declared before the window handle, because the handle's initializer calls Create on it and
  // members are initialized in the order of declaration.
  TestDialog dialog;
  Platform::HWND window;
  Shown() : window(dialog.Create(nullptr)) {
    Platform::ShowWindow(window, SW_SHOW);
    Pump();
    // Drops whatever creating and showing sent, so that each test starts from an empty list.
    dialog.commands.clear();
  }
  // Sends IDOK, the command a dialog manager makes of Enter, with the focus on the given window.
  // SendMessageW returns after the handling, so the list is complete without a Pump.
  std::vector<std::uint32_t> Enter(Platform::HWND focus) {
    dialog.commands.clear();
    Platform::SetFocus(focus);
    Platform::SendMessageW(window, WM_COMMAND, IDOK, 0);
    return dialog.commands;
  }
  // Goes through the dialog manager, as a message loop would send it; true means the key was
  // handled there.
  bool Key(std::uint32_t vk) { return Platform::IsDialogMessageW(window, {Platform::GetFocus(), WM_KEYDOWN, vk, 0}); }
};

TEST(BaseDialogTest, EnterGoesByTheClassOfTheFocusWindow) {
  Shown shown;
  using Ids = std::vector<std::uint32_t>;
  // An empty list means that Enter gave no command at all. The cases run in one dialog, which
  // works because Enter clears the list and sets the focus anew each time.
  struct Case {
    const char* name;
    Platform::HWND focus;
    Ids expected;
  } cases[] = {
      {"the tab stop", shown.dialog.GetTabStopWindow(), {}},
      {"a widget that takes Enter", shown.dialog.focusable->GetFocusWindow(), {kFocusableId}},
      {"a widget that leaves Enter", shown.dialog.blind->GetFocusWindow(), {kDefaultId}},
      {"a native edit box", shown.dialog.edit, {kDefaultId}},
      {"another class", shown.dialog.other, {}},
      {"the dialog itself", shown.window, {}},
  };
  for (const Case& c : cases) {
    // Stops on a missing window, which would otherwise be tested as having no focus.
    ASSERT_NE(c.focus, nullptr) << c.name;
    EXPECT_EQ(shown.Enter(c.focus), c.expected) << c.name;
  }
  // Without a default object Enter on an edit box presses nothing.
  shown.dialog.byDefault->Hide();
  EXPECT_EQ(shown.Enter(shown.dialog.edit), Ids{});
}

TEST(BaseDialogTest, TabStartsAtTheSentinelAndFollowsTheTreeThenTheControls) {
  Shown shown;
  EXPECT_EQ(Platform::GetFocus(), shown.dialog.GetTabStopWindow());
  EXPECT_EQ(Platform::GetWindowLongPtrW(shown.dialog.GetTabStopWindow(), GWLP_ID), kTabStopControlId);
  // Four Tabs make a full round: the two focusable widgets, the edit box, then the sentinel again.
  // The default and ending objects are left out, having no focus mode.
  const Platform::HWND order[] = {shown.dialog.focusable->GetFocusWindow(), shown.dialog.blind->GetFocusWindow(),
                                  shown.dialog.edit, shown.dialog.GetTabStopWindow()};
  for (Platform::HWND expected : order) {
    ASSERT_TRUE(shown.Key(VK_TAB));
    EXPECT_EQ(Platform::GetFocus(), expected);
  }
}

TEST(BaseDialogTest, PressesOnEmptySpaceFocusTheSentinelAndGiveCommandZero) {
  Shown shown;
  // Moves the focus off the sentinel, where it starts, so that its return can be seen.
  Platform::SetFocus(shown.dialog.focusable->GetFocusWindow());
  // (90, 95) is right of the native windows, which end at x = 80, and below the bars, which end at
  // y = 80.
  Platform::SendMessageW(shown.window, WM_LBUTTONDOWN, 0, Platform::MakePointParam(90, 95));
  EXPECT_EQ(shown.dialog.commands, std::vector<std::uint32_t>{0});
  EXPECT_EQ(Platform::GetFocus(), shown.dialog.GetTabStopWindow());
  Platform::SendMessageW(shown.window, WM_LBUTTONUP, 0, Platform::MakePointParam(90, 95));
  EXPECT_EQ(shown.dialog.commands, (std::vector<std::uint32_t>{0, 0}));
  // A press on an object is the object's, and so is its release.
  shown.dialog.commands.clear();
  Platform::SendMessageW(shown.window, WM_LBUTTONDOWN, 0, Platform::MakePointParam(10, 5));
  EXPECT_EQ(shown.dialog.GetMouseCapture(), shown.dialog.byDefault);
  Platform::SendMessageW(shown.window, WM_LBUTTONUP, 0, Platform::MakePointParam(10, 5));
  // One id for press and release together, where empty space gave 0 for each.
  EXPECT_EQ(shown.dialog.commands, std::vector<std::uint32_t>{kDefaultId});
  EXPECT_EQ(shown.dialog.GetMouseCapture(), nullptr);
}

TEST(BaseDialogTest, LosingTheWindowCaptureForgetsTheHolder) {
  Shown shown;
  // (10, 25) is in the second bar. No release follows, so the dialog does not end.
  Platform::SendMessageW(shown.window, WM_LBUTTONDOWN, 0, Platform::MakePointParam(10, 25));
  ASSERT_EQ(shown.dialog.GetMouseCapture(), shown.dialog.ender);
  EXPECT_EQ(Platform::GetCapture(), shown.window);
  Platform::ReleaseCapture();  // another window took it
  EXPECT_EQ(shown.dialog.GetMouseCapture(), nullptr);
}

TEST(BaseDialogTest, RedrawRequestsBeforeTheUpdateArrivesRepaintOnce) {
  Shown shown;
  shown.dialog.Redraw();
  shown.dialog.Redraw();
  // Hiding a widget asks for a redraw too, which makes three requests before any message is
  // dispatched.
  shown.dialog.focusable->SetVisible(false);
  int updates = 0;
  Platform::MSG m;
  while (Platform::PeekMessageW(&m, PM_REMOVE)) {
    // WM_USER + 1 is the message the dialog posts to itself for an update. It is counted before it
    // is dispatched, because handling it lets the next request post again.
    if (m.message == WM_USER + 1) ++updates;
    Platform::DispatchMessageW(m);
  }
  EXPECT_EQ(updates, 1);
  shown.dialog.Redraw();  // handled: the next request posts again
  // The loop above emptied the queue, so the first message found must be the new update.
  ASSERT_TRUE(Platform::PeekMessageW(&m, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER + 1u);
  Platform::DispatchMessageW(m);
}

TEST(BaseDialogTest, PaintingFillsTheBackgroundAndCopiesOnlyTheInvalidRectangle) {
  Shown shown;
  Platform::Image shot = Platform::CaptureWindow(shown.window);
  EXPECT_EQ(shot.Pixel(5, 5), AccentColour);
  EXPECT_EQ(shot.Pixel(5, 25), ButtonColour);
  EXPECT_EQ(shot.Pixel(95, 95), DialogBackgroundColour);
  // Changed without a redraw: only the invalidated part shows the change.
  shown.dialog.byDefault->SetBackgroundColour(ErrorColour);
  // Covers x 0 to 9 of the first bar. (5, 5) lies inside and turns to the new colour; (50, 5) is
  // in the same bar but outside, and keeps the old one.
  Platform::RECT part{0, 0, 10, 20};
  Platform::InvalidateRect(shown.window, &part);
  Platform::UpdateWindow(shown.window);
  shot = Platform::CaptureWindow(shown.window);
  EXPECT_EQ(shot.Pixel(5, 5), ErrorColour);
  EXPECT_EQ(shot.Pixel(50, 5), AccentColour);
}

TEST(BaseDialogTest, OnlyWebLinksAreOpened) {
  TestSupport::RecordingOpener opener;
  Shown shown;
  struct Case {
    const wchar_t* link;
    bool opened;
  } cases[] = {{L"https://example.test/a", true}, {L"http://example.test", true}, {L"www.example.test", false},
               {L"ftp://example.test", false},    {L"mailto:a@example.test", false}, {L"file://C:\\logs", false}};
  std::vector<std::wstring> expected;
  for (const Case& c : cases) {
    EXPECT_EQ(shown.dialog.OnLink(c.link), c.opened) << c.link;
    if (c.opened) expected.push_back(c.link);
  }
  EXPECT_EQ(opener.files, expected);
}

TEST(BaseDialogTest, AModalRunTakesInputFromAnotherThreadAndWmCloseEndsWithZero) {
  // The first root of the process records the UI thread: the test's own.
  Object uiThreadRoot(nullptr);
  for (bool close : {false, true}) {
    // Carries the window handle from the dialog's thread to this one; waiting on its future also
    // holds back the input until the dialog is shown.
    std::promise<Platform::HWND> ready;
    // A value neither way of ending gives, so a result that was never written cannot pass.
    std::intptr_t result = -2;
    std::vector<std::uint32_t> commands;
    std::thread ui([&] {
      TestDialog dialog;
      dialog.onShown = [&](Platform::HWND window) { ready.set_value(window); };
      result = dialog.DoModal(nullptr);
      commands = dialog.commands;
      EXPECT_EQ(dialog.GetHostWindow(), nullptr);
    });
    Platform::HWND window = ready.get_future().get();
    if (close) {
      ASSERT_TRUE(Platform::PostMessageW(window, WM_CLOSE, 0, 0));
    } else {
      // Tab moves the focus from the sentinel to the first focusable widget, which answers Return
      // with its own id. The click at (50, 25) then hits the second bar, whose command ends the
      // dialog with 8.
      ASSERT_TRUE(Platform::InjectKeyPress(window, VK_TAB));
      ASSERT_TRUE(Platform::InjectKeyPress(window, VK_RETURN));  // the focusable object's own Enter
      ASSERT_TRUE(Platform::InjectMouse(window, WM_LBUTTONDOWN, 50, 25));
      ASSERT_TRUE(Platform::InjectMouse(window, WM_LBUTTONUP, 50, 25));
    }
    // The thread writes the result and the commands; they may be read only after the join.
    ui.join();
    EXPECT_FALSE(Platform::IsWindow(window));
    if (close) {
      EXPECT_EQ(result, 0);
      // WM_CLOSE ends the dialog without going through OnCommand.
      EXPECT_TRUE(commands.empty());
    } else {
      EXPECT_EQ(result, static_cast<std::intptr_t>(kEndId));
      EXPECT_EQ(commands, (std::vector<std::uint32_t>{kFocusableId, kEndId}));
    }
  }
}

}  // namespace
