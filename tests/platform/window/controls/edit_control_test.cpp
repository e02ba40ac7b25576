/*
 * Drives the single-line edit control through a headless window system and checks what a user or a
 * parent window would notice: text, selection, notifications, pixels, focus. The fixture makes a
 * recording parent before a test and destroys it after; tests create their edits under it and feed
 * them queued input or direct messages. Queued input takes effect only once the queue is pumped,
 * so a check comes after a pump. The message log and the paint hook are shared by the whole
 * process: tests clear the log before the steps they count and take their hook off again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../recording_window.h"
#include "platform/window/controls.h"
#include "platform/window/gdi.h"
#include "platform/window/headless.h"
#include "platform/window/painter.h"
#include "platform/window/window.h"

namespace {
using namespace Platform;
using namespace Platform::Win32;

// Keys in a typing script: a key press, a key held down, a key let go.
constexpr wchar_t Press(std::uint32_t vk) { return static_cast<wchar_t>(0xE000 + vk); }
// The three bands lie 0x100 apart, so a virtual key must stay below 0x100 to remain in its own
// band. VK_SHIFT, 0x10, becomes 0xE110 here. The bands are in Unicode's private use area, above
// the surrogates, so typed text such as 0xD83D is not taken for a key.
constexpr wchar_t Down(std::uint32_t vk) { return static_cast<wchar_t>(0xE100 + vk); }
constexpr wchar_t Up(std::uint32_t vk) { return static_cast<wchar_t>(0xE200 + vk); }

class EditControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    parent_ = WindowTest::MakeWindow(WS_POPUP | WS_VISIBLE, nullptr, {0, 0, 200, 60});
    // Drops what making the parent logged, so a test starts with an empty log.
    WindowTest::Log().clear();
  }
  void TearDown() override {
    DestroyWindow(parent_);
    // Drains what destruction left queued before the next test uses the same queue.
    WindowTest::Pump();
  }

  // The edit sits at (10, 10) in the parent and is 20 high, which the mouse and region tests rely
  // on when they turn its coordinates into the parent's. Every edit gets the id 7, so two edits in
  // one test differ only by handle.
  HWND MakeEdit(std::uint32_t style, std::int32_t width = 150) {
    HWND edit = CreateWindowExW(0, kEditClass, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, 10, 10, width, 20,
                                parent_, 7);
    EXPECT_NE(edit, nullptr);
    return edit;
  }

  // Plays a script into the control, one code unit at a time. Taking the focus first makes
  // EN_SETFOCUS the first notice of a freshly typed-in control; pumping after every unit means a
  // held Shift or Control is already handled when the next key arrives.
  void Type(HWND edit, std::wstring_view script) {
    SetFocus(edit);
    for (wchar_t c : script) {
      // The highest band is tested first because a unit from it would pass the lower comparisons
      // too: 0xE210 is Shift let go, though it is also above 0xE100 and 0xE000.
      if (c >= 0xE200) {
        InjectKey(edit, WM_KEYUP, c - 0xE200);
      } else if (c >= 0xE100) {
        InjectKey(edit, WM_KEYDOWN, c - 0xE100);
      } else if (c >= 0xE000) {
        InjectKeyPress(edit, c - 0xE000);
      } else {
        // Plain characters arrive as WM_CHAR with no key press, so L'\x08' in a script is a
        // control character and not the Backspace key that Press(VK_BACK) sends.
        InjectKey(edit, WM_CHAR, c);
      }
      WindowTest::Pump();
    }
  }

  // The notification codes the parent got from the control, in order.
  std::vector<std::uint32_t> Notices() {
    std::vector<std::uint32_t> codes;
    // The high word of wParam holds the notification code, the low word the control's id.
    for (const auto& m : WindowTest::Only(WM_COMMAND)) codes.push_back(static_cast<std::uint32_t>(m.wParam >> 16));
    return codes;
  }

  HWND parent_ = nullptr;
};

TEST_F(EditControlTest, TypingAndTheEditingKeysChangeTheText) {
  struct Case {
    const char* name;
    std::wstring script;
    const wchar_t* text;
    std::uint32_t selectionStart;
    std::uint32_t selectionEnd;
  };
  // A std::wstring, since adding a wchar_t to a bare literal would move a pointer instead of
  // appending a key.
  const std::wstring abc = L"abc";
  // Offsets count UTF-16 units. In "shift selection replaced" the caret goes from 3 to 1 with
  // Shift held, selecting 1 to 3; X replaces "bc" and leaves the caret at 2. In the surrogate case
  // one Backspace removes two units, leaving "a" and a caret at 1.
  const Case cases[] = {
      {"typed", abc, L"abc", 3, 3},
      {"backspace after two lefts", abc + Press(VK_LEFT) + Press(VK_LEFT) + Press(VK_BACK), L"bc", 0, 0},
      {"delete at home", abc + Press(VK_HOME) + Press(VK_DELETE), L"bc", 0, 0},
      {"end after home", abc + Press(VK_HOME) + Press(VK_END) + L"d", L"abcd", 4, 4},
      {"shift selection replaced",
       abc + Down(VK_SHIFT) + Press(VK_LEFT) + Press(VK_LEFT) + Up(VK_SHIFT) + L"X", L"aX", 2, 2},
      {"shift selection kept", abc + Down(VK_SHIFT) + Press(VK_HOME) + Up(VK_SHIFT), L"abc", 0, 3},
      {"left collapses a selection", abc + Down(VK_SHIFT) + Press(VK_LEFT) + Up(VK_SHIFT) + Press(VK_LEFT), L"abc", 2, 2},
      {"ctrl+a then typing", abc + Down(VK_CONTROL) + Press('A') + Up(VK_CONTROL) + L"z", L"z", 1, 1},
      {"control characters ignored", abc + L"\x01\x08\x1b\r", L"abc", 3, 3},
      {"backspace at the start", std::wstring{Press(VK_BACK)}, L"", 0, 0},
      {"a surrogate pair goes whole", std::wstring(L"a\xd83d\xde00") + Press(VK_BACK), L"a", 1, 1},
  };
  for (const Case& c : cases) {
    // A new control for each case, so no text, caret or selection carries over.
    HWND edit = MakeEdit(ES_AUTOHSCROLL);
    Type(edit, c.script);
    EXPECT_EQ(GetWindowTextW(edit), c.text) << c.name;
    std::uint32_t start = 0;
    std::uint32_t end = 0;
    // The lower offset comes first whichever way the selection was made: Shift+Home moves the
    // caret from 3 to 0 and still reads as 0 and 3.
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, c.selectionStart) << c.name;
    EXPECT_EQ(end, c.selectionEnd) << c.name;
    DestroyWindow(edit);
  }
}

TEST_F(EditControlTest, TellsItsParentOfFocusAndChanges) {
  HWND edit = MakeEdit(ES_AUTOHSCROLL);
  HWND other = MakeEdit(ES_AUTOHSCROLL);
  WindowTest::Log().clear();
  Type(edit, L"ab");
  // The other edit reports its own focus to the same parent, so its notice can stand between this
  // edit's EN_KILLFOCUS and the EN_CHANGE of the new text. That is why the last change is looked
  // up with back() and not by index.
  SetFocus(other);
  SetWindowTextW(edit, L"new");
  std::vector<std::uint32_t> codes = Notices();
  // An assertion, because the indexing below needs the entries to exist.
  ASSERT_GE(codes.size(), 5u);
  EXPECT_EQ(codes[0], EN_SETFOCUS);
  EXPECT_EQ(codes[1], EN_CHANGE);
  EXPECT_EQ(codes[2], EN_CHANGE);
  EXPECT_EQ(codes[3], EN_KILLFOCUS);
  EXPECT_EQ(codes.back(), EN_CHANGE);
  auto commands = WindowTest::Only(WM_COMMAND);
  EXPECT_EQ(commands[0].wParam & 0xFFFF, 7u);
  // Both edits have the id 7, so only the handle in lParam tells which one spoke.
  EXPECT_EQ(commands[0].lParam, reinterpret_cast<LPARAM>(edit));
  EXPECT_EQ(GetWindowTextW(edit), L"new");
}

TEST_F(EditControlTest, TheLimitReadOnlyAndTheWidthRefuseCharacters) {
  struct Case {
    const char* name;
    std::uint32_t style;
    std::uint32_t limit;
    bool readOnly;
    std::wstring typed;
    const wchar_t* text;
    bool maxText;
  };
  // A limit of 0 means none is set. A null text means the result is not spelled out: it must equal
  // the typed text, or be cut short when maxText is set. The digits case drops even U+0661, an
  // Arabic-Indic digit, and raises no EN_MAXTEXT for what it refuses.
  const Case cases[] = {
      {"under the limit", ES_AUTOHSCROLL, 3, false, L"abc", L"abc", false},
      {"over the limit", ES_AUTOHSCROLL, 3, false, L"abcd", L"abc", true},
      {"read-only", ES_AUTOHSCROLL, 0, true, L"abc", L"", false},
      {"scrolls when wide", ES_AUTOHSCROLL, 0, false, std::wstring(60, L'w'), nullptr, false},
      {"refuses when wide without scrolling", 0, 0, false, std::wstring(60, L'w'), nullptr, true},
      {"digits only", ES_AUTOHSCROLL | ES_NUMBER, 0, false, L"8a0- +9\x0661", L"809", false},
  };
  for (const Case& c : cases) {
    HWND edit = MakeEdit(c.style);
    if (c.limit) SendMessageW(edit, EM_SETLIMITTEXT, c.limit, 0);
    if (c.readOnly) SendMessageW(edit, EM_SETREADONLY, 1, 0);
    WindowTest::Log().clear();
    Type(edit, c.typed);
    std::wstring text = GetWindowTextW(edit);
    if (c.text) {
      EXPECT_EQ(text, c.text) << c.name;
    } else if (c.maxText) {
      // How many of the 60 letters fit into 150 pixels depends on the font, so only bounds are
      // checked: more than 5, fewer than 60.
      EXPECT_LT(text.size(), c.typed.size()) << c.name;
      EXPECT_GT(text.size(), 5u) << c.name;
    } else {
      EXPECT_EQ(text, c.typed) << c.name;
    }
    std::vector<std::uint32_t> codes = Notices();
    // Asks only whether the notice came, since several characters can be refused in one case.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), EN_MAXTEXT) > 0, c.maxText) << c.name;
    DestroyWindow(edit);
  }
}

TEST_F(EditControlTest, ADigitsOnlyControlStillTakesAnyTextSetToIt) {
  HWND edit = MakeEdit(ES_AUTOHSCROLL | ES_NUMBER);
  SetWindowTextW(edit, L"x1");
  // End puts the caret behind "x1" wherever setting the text left it; then 2 is accepted and y
  // refused. The braces build a string of one character.
  Type(edit, std::wstring{Press(VK_END)} + L"2y");
  EXPECT_EQ(GetWindowTextW(edit), L"x12");
}

TEST_F(EditControlTest, ThePasswordCharacterMasksAndZeroShowsTheText) {
  HWND edit = MakeEdit(ES_AUTOHSCROLL | ES_PASSWORD);
  EXPECT_EQ(SendMessageW(edit, EM_GETPASSWORDCHAR, 0, 0), 0x25CF);
  SendMessageW(edit, EM_SETPASSWORDCHAR, '*', 0);
  EXPECT_EQ(SendMessageW(edit, EM_GETPASSWORDCHAR, 0, 0), '*');
  // Zero also takes ES_PASSWORD out of the window's style, which the next check reads.
  SendMessageW(edit, EM_SETPASSWORDCHAR, 0, 0);
  EXPECT_EQ(GetWindowLongPtrW(edit, GWL_STYLE) & ES_PASSWORD, 0);
  Type(edit, L"secret");
  EXPECT_EQ(GetWindowTextW(edit), L"secret");
}

// A parent hook that colours edits. It sets handled only for WM_CTLCOLOREDIT, leaving the flag
// alone for other messages. The brush is static because the control paints with it after this
// function has returned.
LRESULT AnswerColours(HWND, std::uint32_t message, WPARAM wParam, LPARAM, bool& handled) {
  static HBRUSH brush = CreateSolidBrush(RGB(0x12, 0x34, 0x56));
  if (message != WM_CTLCOLOREDIT) return 0;
  SetTextColor(reinterpret_cast<HDC>(wParam), RGB(0xFF, 0, 0));
  handled = true;
  return reinterpret_cast<LRESULT>(brush);
}

TEST_F(EditControlTest, PaintsWithTheColoursItsParentAnswers) {
  WindowTest::SetHook(&AnswerColours);
  HWND edit = MakeEdit(ES_AUTOHSCROLL);
  SetWindowTextW(edit, L"WWWW");
  // The paint must happen while the hook is still installed, so pumping and capturing come before
  // its removal.
  WindowTest::Pump();
  Image shown = CaptureWindow(edit);
  WindowTest::SetHook(nullptr);
  // Far enough right to be clear of the four letters, so the pixel shows the brush alone, here as
  // alpha, red, green, blue.
  EXPECT_EQ(shown.Pixel(140, 10), 0xFF123456u);
  bool red = false;
  for (std::int32_t x = 0; x < 40 && !red; ++x) {
    for (std::int32_t y = 0; y < 20 && !red; ++y) {
      std::uint32_t p = Unpremultiply(shown.Pixel(x, y));
      // Anti-aliased: red over the dark blue background.
      red = (p >> 16 & 0xFF) > 0xA0 && (p >> 8 & 0xFF) < 0x40;
    }
  }
  EXPECT_TRUE(red) << "the text in the parent's colour";
  SendMessageW(edit, EM_SETREADONLY, 1, 0);
  WindowTest::Pump();
  EXPECT_EQ(CaptureWindow(edit).Pixel(140, 10), 0xFFF0F0F0u) << "read-only asks WM_CTLCOLORSTATIC";
}

TEST_F(EditControlTest, AWindowRegionClipsPaintingAndTheMouse) {
  HWND edit = MakeEdit(ES_AUTOHSCROLL);
  // The region is in the edit's own coordinates. With the edit at x 10 it covers 10 to 60 in the
  // parent, so the parent's x 30 is inside and 110 outside.
  RECT region{0, 0, 50, 20};
  SetWindowRgn(edit, &region, true);
  WindowTest::Pump();
  Image parent = CaptureWindow(parent_);
  EXPECT_EQ(parent.Pixel(10 + 20, 20), 0xFFFFFFFFu);  // inside: the edit's white
  EXPECT_EQ(ChildWindowFromPoint(parent_, {10 + 20, 20}), edit);
  EXPECT_EQ(ChildWindowFromPoint(parent_, {10 + 100, 20}), parent_);
  RECT empty{};
  SetWindowRgn(edit, &empty, true);
  // An empty region leaves nothing to hit, yet the window still counts as visible.
  EXPECT_TRUE(IsWindowVisible(edit));
  EXPECT_EQ(ChildWindowFromPoint(parent_, {10 + 20, 20}), parent_);
}

TEST_F(EditControlTest, HwndBottomPutsTheControlLastInTheTabOrder) {
  HWND first = MakeEdit(ES_AUTOHSCROLL);
  HWND second = MakeEdit(ES_AUTOHSCROLL);
  SetWindowPos(first, HWND_BOTTOM, 10, 30, 150, 20, 0);
  EXPECT_EQ(GetChildAt(parent_, 0), second);
  EXPECT_EQ(GetChildAt(parent_, 1), first);
  RECT rect{};
  GetWindowRect(first, &rect);
  EXPECT_EQ(rect.top, 30);
  SetFocus(second);
  SetWindowTextW(first, L"all");
  // With first moved behind it, second is the front of the order, so one Tab leads to first.
  IsDialogMessageW(parent_, {second, WM_KEYDOWN, VK_TAB, 0});
  EXPECT_EQ(GetFocus(), first);
  // Preset to 9 so that a message that writes nothing fails the checks.
  std::uint32_t start = 9, end = 9;
  SendMessageW(first, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0u) << "Tab selects the whole text";
  EXPECT_EQ(end, 3u);
}

TEST_F(EditControlTest, KeysTypedRightAfterAClickReachTheEditTheClickFocused) {
  HWND first = MakeEdit(ES_AUTOHSCROLL);
  HWND second = MakeEdit(ES_AUTOHSCROLL);
  SetWindowPos(second, 10, 35, 150, 20, 0);
  SetFocus(first);
  // Queued together, before the click is handled, as a fast typist's are.
  ASSERT_TRUE(InjectMouse(parent_, WM_LBUTTONDOWN, 20, 45));
  ASSERT_TRUE(InjectMouse(parent_, WM_LBUTTONUP, 20, 45));
  // The characters are addressed to the parent while first still has the focus. They must go to
  // whichever control has it when they are handled, after the click, and not when they are queued.
  for (wchar_t c : std::wstring(L"ok")) ASSERT_TRUE(InjectKey(parent_, WM_CHAR, c));
  WindowTest::Pump();
  EXPECT_EQ(GetFocus(), second);
  EXPECT_EQ(GetWindowTextW(second), L"ok");
  EXPECT_EQ(GetWindowTextW(first), L"");
}

// Copies the pixels so that whole frames compare with ==. The cast comes before the multiplication
// so that the product is computed in size_t.
std::vector<std::uint32_t> PixelsOf(const Image& image) {
  return {image.Data(), image.Data() + static_cast<std::size_t>(image.Width()) * image.Height()};
}

// A frame that shows what the last one showed lays nothing out again.
TEST_F(EditControlTest, FramesKeepTheTextLayoutUntilTheTextChanges) {
  HWND edit = MakeEdit(ES_AUTOHSCROLL);
  Type(edit, L"kept text");
  auto frame = [&] {
    // Forces a repaint although nothing changed; without it the second frame would prove nothing
    // about reuse.
    InvalidateRect(edit, nullptr);
    WindowTest::Pump();
    return PixelsOf(CaptureWindow(edit));
  };
  const std::vector<std::uint32_t> first = frame();
  // Read after the first frame, so the layouts that frame needed are already counted.
  const std::uint64_t made = TextLayoutsMadeForTesting();
  EXPECT_EQ(frame(), first);
  EXPECT_EQ(TextLayoutsMadeForTesting(), made);
  Type(edit, L"!");
  EXPECT_NE(frame(), first);
  EXPECT_GT(TextLayoutsMadeForTesting(), made);
}

}  // namespace
