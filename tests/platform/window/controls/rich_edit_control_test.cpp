/*
 * Tests the rich edit control from the outside: content is streamed in through a callback, then
 * the text, scroll state, link notifications and pixels are read back. The fixture places the
 * control at the parent's origin, so mouse positions given to the parent are also the control's.
 * Mouse and key input is queued and needs a pump before its effect can be checked, while messages
 * sent directly act at once. The link test passes its findings through globals filled by a parent
 * hook.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../recording_window.h"
#include "platform/window/controls.h"
#include "platform/window/headless.h"
#include "platform/window/painter.h"
#include "platform/window/window.h"

namespace {
using namespace Platform;
using namespace Platform::Win32;

// Feeds EM_STREAMIN from the string the cookie points to. Each call copies at most size bytes from
// the front and erases them, so the string itself is the read position. Once it is empty, a call
// writes 0 bytes, which ends the stream; the returned 0 means no error.
std::uint32_t StreamText(std::uintptr_t cookie, std::uint8_t* buffer, std::int32_t size, std::int32_t* written) {
  auto* text = reinterpret_cast<std::string*>(cookie);
  auto n = std::min<std::size_t>(static_cast<std::size_t>(size), text->size());
  text->copy(reinterpret_cast<char*>(buffer), n);
  text->erase(0, n);
  *written = static_cast<std::int32_t>(n);
  return 0;
}

class RichEditControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    parent_ = WindowTest::MakeWindow(WS_POPUP | WS_VISIBLE, nullptr, {0, 0, 300, 200});
    rich_ = CreateWindowExW(0, kRichEditClass, L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE, 0, 0, 250, 100,
                            parent_, 5);
    SendMessageW(rich_, EM_AUTOURLDETECT, 1, 0);
    // Adds to the mask already set instead of replacing it. The link test needs ENM_LINK and the
    // wheel test ENM_SCROLL, as the parent is told of neither without them.
    SendMessageW(rich_, EM_SETEVENTMASK, 0, SendMessageW(rich_, EM_GETEVENTMASK, 0, 0) | ENM_LINK | ENM_SCROLL);
    WindowTest::Log().clear();
  }
  void TearDown() override {
    DestroyWindow(parent_);
    WindowTest::Pump();
  }

  // Takes the text by value because the callback eats it. The cookie points at this parameter,
  // which is enough since SendMessageW returns only when streaming is over. The result is the
  // stream's error, 0 for success.
  std::uint32_t Stream(std::string rtf, std::uint32_t format = SF_RTF) {
    EDITSTREAM stream;
    stream.dwCookie = reinterpret_cast<std::uintptr_t>(&rtf);
    stream.pfnCallback = &StreamText;
    SendMessageW(rich_, EM_STREAMIN, format, reinterpret_cast<LPARAM>(&stream));
    return stream.dwError;
  }

  SCROLLINFO Scroll() {
    SCROLLINFO info;
    // Only the fields named in the mask are filled in.
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    GetScrollInfo(rich_, SB_VERT, &info);
    return info;
  }

  HWND parent_ = nullptr;
  HWND rich_ = nullptr;
};

TEST_F(RichEditControlTest, StreamedRtfBecomesItsText) {
  EXPECT_EQ(Stream("{\\rtf1{\\fonttbl{\\f0\\fnil Calibri;}}\\f0 caf\\'e9\\par \\b1Bold\\b0\\line end}"), 0u);
  // A paragraph end reads back as \r and a line break within a paragraph as \v.
  EXPECT_EQ(GetWindowTextW(rich_), L"caf\u00e9\rBold\vend");
  EXPECT_NE(Stream("{\\rtf1 cut"), 0u) << "an unbalanced text is an error";
  EXPECT_EQ(GetWindowTextW(rich_), L"cut") << "and keeps what was read";
  EXPECT_NE(Stream("not rtf"), 0u);
  // Even a refused stream replaces the content: the earlier "cut" is gone.
  EXPECT_EQ(GetWindowTextW(rich_), L"");
  Stream("line one\r\nline two", SF_TEXT);
  // The pair \r\n counts as a single paragraph end.
  EXPECT_EQ(GetWindowTextW(rich_), L"line one\rline two");
}

TEST_F(RichEditControlTest, TheTextLimitCutsTheStream) {
  SendMessageW(rich_, EM_EXLIMITTEXT, 0, 4);
  Stream("{\\rtf1 abcdefgh}");
  EXPECT_EQ(GetWindowTextW(rich_), L"abcd");
}


LRESULT KeepLink(HWND, std::uint32_t message, WPARAM, LPARAM lParam, bool& handled);
// Globals, because the hook is a plain function and cannot capture the test's state. gRich must be
// set before the hook is installed.
std::wstring gLink;
std::uint32_t gLinkMessage = 0;
HWND gRich = nullptr;

LRESULT KeepLink(HWND, std::uint32_t message, WPARAM, LPARAM lParam, bool& handled) {
  if (message != WM_NOTIFY) return 0;
  const auto* link = reinterpret_cast<const ENLINK*>(lParam);
  if (link->nmhdr.code != EN_LINK) return 0;
  // One more than the range, for the terminator the message writes. The 24 characters of the first
  // link need 25 places; the returned count then trims the string to 24.
  std::wstring text(static_cast<std::size_t>(link->chrg.cpMax - link->chrg.cpMin) + 1, L'\0');
  TEXTRANGEW range{link->chrg, text.data()};
  text.resize(static_cast<std::size_t>(SendMessageW(gRich, EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range))));
  gLink = text;
  gLinkMessage = link->msg;
  handled = true;
  return 0;
}

TEST_F(RichEditControlTest, ClickingALinkReportsItsTextAndElsewhereNothing) {
  gRich = rich_;
  WindowTest::SetHook(&KeepLink);
  Stream("{\\rtf1 https://example.com/help is the site}");
  struct Case {
    std::int32_t x;
    const wchar_t* link;
  };
  for (const Case& c : {Case{4, L"https://example.com/help"}, Case{240, L""}}) {
    // Emptied for each click, so the second case cannot pass or fail on what the first one left.
    gLink.clear();
    gLinkMessage = 0;
    InjectMouse(parent_, WM_LBUTTONDOWN, c.x, 6);
    WindowTest::Pump();
    EXPECT_EQ(gLink, c.link) << c.x;
    EXPECT_EQ(gLinkMessage, *c.link ? WM_LBUTTONDOWN : 0u);
  }
  WindowTest::SetHook(nullptr);
  EXPECT_EQ(GetFocus(), rich_) << "a click gives the focus";
}

TEST_F(RichEditControlTest, TheScrollModelFollowsTheContentAndClampsThePosition) {
  std::string rtf = "{\\rtf1 ";
  for (int i = 0; i < 50; ++i) rtf += "line " + std::to_string(i) + "\\par ";
  Stream(rtf + "}");
  SCROLLINFO info = Scroll();
  // The page is the control's height of 100, so the furthest position is nMax - 100, which the
  // clamping checks below use.
  EXPECT_EQ(info.nPage, 100u);
  EXPECT_GT(info.nMax, 500);
  EXPECT_EQ(info.nPos, 0);
  POINT to{0, 120};
  SendMessageW(rich_, EM_SETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&to));
  EXPECT_EQ(Scroll().nPos, 120);
  to = {0, 1000000};
  SendMessageW(rich_, EM_SETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&to));
  EXPECT_EQ(Scroll().nPos, info.nMax - 100);
  POINT read{};
  SendMessageW(rich_, EM_GETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&read));
  EXPECT_EQ(read.y, info.nMax - 100);
  to = {0, -5};
  SendMessageW(rich_, EM_SETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&to));
  EXPECT_EQ(Scroll().nPos, 0);
}

TEST_F(RichEditControlTest, TheWheelAndKeysScrollAndTellTheParent) {
  std::string rtf = "{\\rtf1 ";
  for (int i = 0; i < 50; ++i) rtf += "line\\par ";
  Stream(rtf + "}");
  InjectMouseWheel(parent_, -WHEEL_DELTA, 20, 20);
  WindowTest::Pump();
  std::int32_t afterWheel = Scroll().nPos;
  EXPECT_GT(afterWheel, 0);
  auto commands = WindowTest::Only(WM_COMMAND);
  // One turn of the wheel makes exactly one notice.
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].wParam >> 16, EN_VSCROLL);
  // Five notches up after one down would go past the top, so the position stops at 0.
  InjectMouseWheel(parent_, WHEEL_DELTA * 5, 20, 20);
  WindowTest::Pump();
  EXPECT_EQ(Scroll().nPos, 0);
  SetFocus(rich_);
  InjectKeyPress(rich_, VK_NEXT);
  WindowTest::Pump();
  // Page Down from the top moves by one page, 100.
  EXPECT_EQ(Scroll().nPos, 100);
  // Control is held around End by separate events, queued in order, so End is handled while it is
  // down.
  InjectKey(rich_, WM_KEYDOWN, VK_CONTROL);
  InjectKeyPress(rich_, VK_END);
  InjectKey(rich_, WM_KEYUP, VK_CONTROL);
  WindowTest::Pump();
  EXPECT_EQ(Scroll().nPos, Scroll().nMax - 100);
}

TEST_F(RichEditControlTest, PaintsItsBackgroundColourAndItsScrollBar) {
  SendMessageW(rich_, EM_SETBKGNDCOLOR, 0, 0x00336699);
  Stream("{\\rtf1 x}");
  WindowTest::Pump();
  Image shown = CaptureWindow(rich_);
  // The message takes a COLORREF, which has red in the low byte: 0x00336699 is red 0x99, green
  // 0x66, blue 0x33, hence 0xFF996633 in the image.
  EXPECT_EQ(shown.Pixel(200, 90), 0xFF996633u);
  EXPECT_EQ(shown.Pixel(250 - 2, 50), 0xFFF0F0F0u) << "the scroll bar's track";
}

// A frame that shows what the last one showed lays nothing out again; a
// link found inside a run of text gets runs of its own.
TEST_F(RichEditControlTest, FramesKeepTheTextLayoutsUntilTheTextChanges) {
  Stream("{\\rtf1 see https://example.test/a for {\\b more}}");
  auto frame = [&] {
    InvalidateRect(rich_, nullptr);
    WindowTest::Pump();
    const Image shown = CaptureWindow(rich_);
    return std::vector<std::uint32_t>(shown.Data(), shown.Data() + static_cast<std::size_t>(shown.Width()) * shown.Height());
  };
  const std::vector<std::uint32_t> first = frame();
  const std::uint64_t made = TextLayoutsMadeForTesting();
  EXPECT_EQ(frame(), first);
  EXPECT_EQ(TextLayoutsMadeForTesting(), made);
  // Only one letter of the link differs, so the text keeps its length and still has to be laid out
  // again.
  Stream("{\\rtf1 see https://example.test/b for {\\b more}}");
  EXPECT_NE(frame(), first);
  EXPECT_GT(TextLayoutsMadeForTesting(), made);
}

}  // namespace
