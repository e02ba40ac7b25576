/*
 * Puts edit boxes, hint boxes and rich edits into a real host window of the headless platform and
 * checks what their native controls hold, report and paint. Most tests make a widget under
 * PageHost, then call Show, Relayout and Pump in that order, because the native control is made by
 * the layout and not by the constructor. Keys, mouse presses or messages follow, with a Pump
 * wherever queued work must finish before the result is read. The controls answer by notifying the
 * host window, and PageHost::HandleMessage hands those notices back to the widget that owns the
 * control.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../command_root.h"
#include "platform/window/controls.h"
#include "platform/window/gdi.h"
#include "platform/window/headless.h"
#include "platform/window/window.h"
#include "ui/widgets/edit/hint_edit_box_widget.h"
#include "ui/widgets/edit/rich_edit_widget.h"
#include "ui/widgets/dialog/base_dialog.h"
#include "ui/widgets/packers.h"
#include "ui/widgets/text_measure.h"

namespace {
using namespace WTLWidgets;
using namespace Platform::Win32;
using WidgetsTest::Pump;

// A page host as the wizard is one: edit notifications go to the hint boxes,
// WM_CTLCOLOREDIT gets a white brush and the hint colour, a press on a rich
// edit's link becomes the widget's link; commands and links are recorded.
class PageHost : public HostRoot {
 public:
  // The window is shown at 300 by 200 before it has any widgets, so a test just adds its own,
  // shows them and calls Relayout.
  PageHost() : HostRoot(nullptr, 0xFFFFFFFF) {
    Show();
    Place(0, 0, 300, 200);
    Platform::ShowWindow(GetHostWindow(), SW_SHOW);
  }
  ~PageHost() override {
    Platform::DeleteObject(brush_);
    Pump();
  }
  bool OnLink(const std::wstring& link) override {
    links.push_back(link);
    return true;
  }
  // Counts the requests and still passes them on, so the subclass test can tell whether a message
  // caused a redraw while painting goes on as usual.
  void Redraw() override {
    ++redraws;
    HostRoot::Redraw();
  }
  int redraws = 0;
  std::vector<std::uint32_t> notices;
  std::vector<std::wstring> links;
  // Set by the tests that use a hint box. While it is null, edit notices are recorded in notices
  // but passed to no widget.
  HintEditBoxWidget* hintBox = nullptr;

 protected:
  Platform::LRESULT HandleMessage(std::uint32_t message, Platform::WPARAM wParam, Platform::LPARAM lParam) override {
    auto control = reinterpret_cast<Platform::HWND>(lParam);
    // A WM_COMMAND with a zero lParam comes from a menu or accelerator, not from a control, and
    // falls through to HostRoot.
    if (message == WM_COMMAND && lParam != 0) {
      // The high word is the notification code and the low word the control id: EN_CHANGE (0x0300)
      // from control 41 arrives as 0x03000029. The id is not needed, since the box is matched by
      // its window.
      auto code = static_cast<std::uint32_t>(wParam >> 16);
      notices.push_back(code);
      if (hintBox && hintBox->GetControlWindow() == control) {
        if (code == EN_SETFOCUS) hintBox->OnSetFocus();
        if (code == EN_KILLFOCUS) hintBox->OnKillFocus();
      }
      return 0;
    }
    if (message == WM_CTLCOLOREDIT) {
      if (hintBox && hintBox->GetControlWindow() == control) {
        // In this message wParam carries the device context the control is about to paint with, so
        // the colour has to be set on it before returning.
        hintBox->ApplyTextColour(reinterpret_cast<Platform::HDC>(wParam));
      }
      // The control only borrows the brush; the host keeps it as a member and deletes it in its
      // destructor.
      return reinterpret_cast<Platform::LRESULT>(brush_);
    }
    if (message == WM_NOTIFY) {
      // Every WM_NOTIFY structure starts with an NMHDR, so nmhdr can be read through this cast
      // whatever was sent. The fields msg and chrg exist just for EN_LINK, which is why the code
      // is compared first below.
      const auto* link = reinterpret_cast<const Platform::ENLINK*>(lParam);
      RichEditWidget* owner = OwnerOfRichEditControl(link->nmhdr.hwndFrom);
      if (link->nmhdr.code == EN_LINK && link->msg == WM_LBUTTONDOWN && owner) {
        // The extra unit is room for the terminator that EM_GETTEXTRANGE writes. The count it
        // returns leaves the terminator out, so a link of 13 characters gets a buffer of 14 and is
        // cut back to 13.
        std::wstring text(static_cast<std::size_t>(link->chrg.cpMax - link->chrg.cpMin) + 1, L'\0');
        Platform::TEXTRANGEW range{link->chrg, text.data()};
        text.resize(static_cast<std::size_t>(
            Platform::SendMessageW(link->nmhdr.hwndFrom, EM_GETTEXTRANGE, 0, reinterpret_cast<Platform::LPARAM>(&range))));
        // The widget passes the link up to its host, where OnLink records it.
        owner->SendLink(text);
      }
      return 0;
    }
    return HostRoot::HandleMessage(message, wParam, lParam);
  }

 private:
  Platform::HBRUSH brush_ = Platform::CreateSolidBrush(Platform::RGB(255, 255, 255));
};

// Cairo's fills may be one step off per channel.
::testing::AssertionResult Near(std::uint32_t pixel, std::uint32_t colour) {
  // Each channel is compared by itself: 0xFFFEFFFF against 0xFFFFFFFF is one step off in one
  // channel and passes, though the plain difference of the two numbers is 0x10000.
  for (int shift : {0, 8, 16, 24}) {
    int a = static_cast<int>(pixel >> shift & 0xFF);
    int b = static_cast<int>(colour >> shift & 0xFF);
    if (std::abs(a - b) > 1) return ::testing::AssertionFailure() << std::hex << pixel << " is not " << colour;
  }
  return ::testing::AssertionSuccess();
}

// Sends characters, not virtual keys, so Backspace, Home and Delete go through InjectKeyPress
// instead. The Pump lets the control take the text and send its notices before the caller looks.
void Type(Platform::HWND window, const std::wstring& text) {
  for (wchar_t c : text) Platform::InjectKey(window, WM_CHAR, c);
  Pump();
}

TEST(EditWidgetsTest, AnEditBoxTakesTypedTextAndKeysAndTellsThePage) {
  PageHost host;
  auto* box = new EditBoxWidget(&host, 41, 200, 30, L"Segoe UI", 9, false);
  box->Show();
  host.Relayout();
  Pump();
  Platform::HWND control = box->GetControlWindow();
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(Platform::GetWindowLongPtrW(control, GWL_STYLE), 0x50010080);
  EXPECT_EQ(Platform::GetWindowLongPtrW(control, GWLP_ID), 41);
  box->SetFocused(true);
  EXPECT_TRUE(box->IsFocused());
  Type(control, L"abcd");
  // Backspace makes "abcd" into "abc", Home moves the caret to the front, and Delete removes the
  // "a", which leaves "bc".
  Platform::InjectKeyPress(control, VK_BACK);
  Platform::InjectKeyPress(control, VK_HOME);
  Platform::InjectKeyPress(control, VK_DELETE);
  Pump();
  EXPECT_EQ(box->GetEditText(), L"bc");
  ASSERT_FALSE(host.notices.empty());
  EXPECT_EQ(host.notices.front(), EN_SETFOCUS);
  // Four typed characters, one Backspace and one Delete make six changes; Home moves the caret
  // without changing the text.
  EXPECT_EQ(std::count(host.notices.begin(), host.notices.end(), EN_CHANGE), 6);
  EXPECT_FALSE(box->HandlesEnterKey());
}

TEST(EditWidgetsTest, APasswordBoxMasksWithTheSystemCharacter) {
  PageHost host;
  auto* box = new EditBoxWidget(&host, 42, 200, 30, L"Segoe UI", 9, true);
  box->Show();
  host.Relayout();
  Pump();
  Platform::HWND control = box->GetControlWindow();
  ASSERT_NE(control, nullptr);
  // The value is 0x20 above the style of the plain box in the test before; the constructor's last
  // argument, true here, makes the difference.
  EXPECT_EQ(Platform::GetWindowLongPtrW(control, GWL_STYLE), 0x500100A0);
  EXPECT_EQ(Platform::SendMessageW(control, EM_GETPASSWORDCHAR, 0, 0), 0x25CF);
}

// Digits only before the control exists and after: the style follows.
TEST(EditWidgetsTest, ADigitsOnlyBoxRefusesTypedNonDigits) {
  PageHost host;
  auto* before = new EditBoxWidget(&host, 44, 200, 30, L"Segoe UI", 9, false);
  // No control exists yet, so the widget has to remember the setting until the layout makes one.
  // The other box gets it on a live control after the Pump.
  before->SetDigitsOnly(true);
  auto* after = new EditBoxWidget(&host, 45, 200, 30, L"Segoe UI", 9, false);
  for (EditBoxWidget* box : {before, after}) box->Show();
  host.Relayout();
  Pump();
  after->SetDigitsOnly(true);
  for (EditBoxWidget* box : {before, after}) {
    Platform::HWND control = box->GetControlWindow();
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(Platform::GetWindowLongPtrW(control, GWL_STYLE) & ES_NUMBER, ES_NUMBER);
    EXPECT_TRUE(box->IsDigitsOnly());
    box->SetFocused(true);
    // The letter, the dash and the space are dropped, and 8, 0 and 1 stay in the order typed.
    Type(control, L"8a0- 1");
    EXPECT_EQ(box->GetEditText(), L"801");
  }
  // Lifting the limit touches the live control again: the old digits stay and the next letter is
  // taken.
  after->SetDigitsOnly(false);
  Type(after->GetControlWindow(), L"x");
  EXPECT_EQ(after->GetEditText(), L"801x");
}

TEST(EditWidgetsTest, AHintBoxShowsTheHintUnmaskedUntilItGetsTheFocus) {
  PageHost host;
  auto* box = new HintEditBoxWidget(L"Password", &host, 43, 200, 30, L"Segoe UI", 9, true);
  box->Show();
  // Without this the host would record the focus notices but never call OnSetFocus and
  // OnKillFocus, which tell the box to swap hint and value.
  host.hintBox = box;
  // Exists to take the focus away, so that the hint box gets its EN_KILLFOCUS.
  auto* other = new EditBoxWidget(&host, 44, 200, 30, L"Segoe UI", 9, false);
  other->Show();
  host.Relayout();
  Pump();
  // No focus notice has come yet, so the display is brought up to date by hand before the first
  // step.
  box->RefreshDisplay();
  Platform::HWND control = box->GetControlWindow();
  struct Step {
    const char* name;
    const wchar_t* shown;
    wchar_t mask;
    const wchar_t* value;
  };
  // Compares what the user sees with what the page reads. While the hint is up the window text is
  // "Password" but GetEditText must stay empty, or the hint would pass for input. A mask of 0
  // means the text is shown plainly.
  auto expect = [&](const Step& s) {
    EXPECT_EQ(Platform::GetWindowTextW(control), s.shown) << s.name;
    EXPECT_EQ(Platform::SendMessageW(control, EM_GETPASSWORDCHAR, 0, 0), s.mask) << s.name;
    EXPECT_EQ(box->GetEditText(), s.value) << s.name;
  };
  expect({"empty and not edited", L"Password", 0, L""});
  box->SetFocused(true);
  Pump();
  expect({"focused", L"", L'*', L""});
  Type(control, L"  ");
  other->SetFocused(true);
  Pump();
  // Two spaces are not an empty value, so losing the focus must neither trim them nor bring the
  // hint back.
  expect({"spaces stay the value", L"  ", L'*', L"  "});
  box->SetFocused(true);
  // The range 0 to -1 selects the whole text, so a single Delete empties the box.
  Platform::SendMessageW(control, EM_SETSEL, 0, -1);
  Platform::InjectKeyPress(control, VK_DELETE);
  Pump();
  other->SetFocused(true);
  Pump();
  expect({"emptied", L"Password", 0, L""});
  // The box does not have the focus here, so SetEditText itself must replace the hint and put the
  // mask back.
  box->SetEditText(L"kept");
  expect({"set while not edited", L"kept", L'*', L"kept"});
}

// A hint longer than its box (the proxy host's example of a name and an
// address in a narrow dialog) is shown whole, smaller; the value keeps the
// box's own size, and a hint that fits keeps it too.
TEST(EditWidgetsTest, AHintTooLongForItsBoxIsShownSmallerAndWhole) {
  const std::wstring longHint = L"For example, proxy.example.com or 192.168.0.1";
  struct Case {
    const wchar_t* hint;
    std::int32_t width;
    bool smaller;
  };
  // The long hint is tried in a narrow and a wide box, which ties the smaller font to the lack of
  // room and not to the hint itself; the short hint fits even the narrow one.
  for (const Case& c : {Case{longHint.c_str(), 200, true}, Case{longHint.c_str(), 600, false},
                        Case{L"Port", 200, false}}) {
    PageHost host;
    auto* box = new HintEditBoxWidget(c.hint, &host, 49, c.width, 30, L"Segoe UI Light", 13, false);
    box->Show();
    host.hintBox = box;
    host.Relayout();
    Pump();
    box->RefreshDisplay();
    Platform::HWND control = box->GetControlWindow();
    ASSERT_NE(control, nullptr);
    Platform::RECT client{};
    Platform::GetClientRect(control, &client);
    // The hint is measured at the size the box chose for it and must fit the client width less 4
    // pixels.
    EXPECT_LE(MeasureTextWidth({L"Segoe UI Light", box->GetHintPoints(), Platform::FontStyleRegular}, c.hint),
              client.right - 4)
        << c.width;
    const auto shownFont = Platform::SendMessageW(control, WM_GETFONT, 0, 0);
    // The box keeps its own font apart from the one used for the hint. The control holds a
    // different font handle just when the hint had to shrink below the 13 points asked for.
    EXPECT_EQ(shownFont != reinterpret_cast<Platform::LRESULT>(box->GetEditFont()), c.smaller) << c.width;
    EXPECT_EQ(box->GetHintPoints() < 13, c.smaller) << c.width;
    // Setting a value ends the hint, and the control must go back to the box's own font in the
    // same call, as no Pump follows.
    box->SetEditText(L"proxy.example");
    EXPECT_EQ(Platform::SendMessageW(control, WM_GETFONT, 0, 0), reinterpret_cast<Platform::LRESULT>(box->GetEditFont()))
        << "the value at the box's size";
  }
}

TEST(EditWidgetsTest, TheHintIsGreyAndTheValueDark) {
  PageHost host;
  auto* box = new HintEditBoxWidget(L"Name", &host, 45, 200, 30, L"Segoe UI", 9, false);
  box->Show();
  host.hintBox = box;
  host.Relayout();
  Pump();
  box->RefreshDisplay();
  // ApplyTextColour only sets the text colour on the context it gets, so any context will do to
  // read the result back, and nothing has to be painted.
  Platform::ScopedDeviceContext context(0);
  box->ApplyTextColour(context.Get());
  EXPECT_EQ(Platform::GetTextColor(context.Get()), kHintTextColour);
  box->SetEditText(L"x");
  // The colour is picked at the time of the call, so it has to be applied again now that a value
  // has replaced the hint.
  box->ApplyTextColour(context.Get());
  EXPECT_EQ(Platform::GetTextColor(context.Get()), kHintValueTextColour);
}

TEST(EditWidgetsTest, ErrorReadOnlyAndDisabledLooksColourTheFrameAndField) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing; each
    // acts on the box it is handed.
    void (*apply)(EditBoxWidget&);
    std::uint32_t frame;
    std::uint32_t field;
  };
  const Case cases[] = {
      {"normal", [](EditBoxWidget&) {}, kEditFrameColour, kEditFieldColour},
      {"error", [](EditBoxWidget& b) { b.SetErrorState(true); }, kEditFrameErrorColour, kEditFieldColour},
      {"error cleared", [](EditBoxWidget& b) { b.SetErrorState(true); b.SetErrorState(false); }, kEditFrameColour,
       kEditFieldColour},
      {"read-only", [](EditBoxWidget& b) { b.SetReadOnly(); }, kEditReadOnlyColour, kEditReadOnlyColour},
      {"disabled", [](EditBoxWidget& b) { b.SetEnabled(false); }, kEditFrameColour, kEditFieldDisabledColour},
  };
  for (const Case& c : cases) {
    PageHost host;
    auto* box = new EditBoxWidget(&host, 46, 200, 30, L"Segoe UI", 9, false);
    box->Show();
    host.Relayout();
    Pump();
    c.apply(*box);
    // Changing the look asks for a repaint, which has to be done before the window is captured.
    Pump();
    Platform::Image shown = Platform::CaptureWindow(host.GetHostWindow());
    Object* frame = box->GetFrame();
    // The frame is one pixel thick: its top edge is row 0, and row 1, probed last, already shows
    // the field. Near allows one step of rounding in each channel.
    EXPECT_TRUE(Near(shown.Pixel(frame->GetX() + 100, frame->GetY()), c.frame)) << c.name << ": the frame's top edge";
    EXPECT_TRUE(Near(shown.Pixel(frame->GetX(), frame->GetY() + 10), c.frame)) << c.name << ": the frame's left edge";
    EXPECT_TRUE(Near(shown.Pixel(frame->GetX() + 100, frame->GetY() + 1), c.field))
        << c.name << ": the field above the control";
  }
}

TEST(EditWidgetsTest, AControlScrolledOutOfItsClipObjectGetsAnEmptyRegion) {
  PageHost host;
  auto* clip = new Object(&host);
  clip->SetPosition(0, 0);
  clip->SetWidth(300);
  clip->SetHeight(50);
  auto* box = new EditBoxWidget(&host, 47, 200, 30, L"Segoe UI", 9, false);
  box->Show();
  // The box takes its clip object from the user data. This one covers rows 0 to 50 of the host,
  // room enough for the box of height 30 while it is not scrolled.
  box->SetUserData(clip);
  host.Relayout();
  Pump();
  Platform::HWND control = box->GetControlWindow();
  box->SetScrollOffset(0, 0);
  Platform::RECT region{};
  ASSERT_TRUE(Platform::GetWindowRgnBox(control, &region));
  EXPECT_GT(region.bottom, region.top);
  // Moved up by 200, the box of height 30 lies wholly above the clip object.
  box->SetScrollOffset(0, -200);
  // The call must still succeed: a window without a region is not clipped at all, so cutting
  // everything away takes a region that exists and is empty.
  ASSERT_TRUE(Platform::GetWindowRgnBox(control, &region));
  EXPECT_EQ(region.right - region.left, 0);
  EXPECT_TRUE(Platform::IsWindowVisible(control)) << "cut away, but still shown";
}

// A dialog whose page is built hidden before the window exists, as the
// wizard builds its settings pages: the first layout makes the page's
// controls, which must stay hidden with the page instead of standing at the
// window's top-left corner over whatever is painted there.
class HiddenPageDialog : public OrvaInstaller::BaseDialog {
 public:
  // The box is shown but its page is not, so the hidden parent alone has to keep the control out
  // of sight.
  HiddenPageDialog() {
    page = new ObjectVerticalPacker(this);
    box = new EditBoxWidget(page, 48, 200, 30, L"Segoe UI", 9, false);
    box->Show();
  }
  // The window and the dialog's own width and height get the same 300 by 200 before Arrange, which
  // lays out the page and its box within that size.
  std::intptr_t OnInitDialog() override {
    BaseDialog::OnInitDialog();
    Platform::SetWindowPos(GetHostWindow(), 0, 0, 300, 200, 0);
    SetWidth(300);
    SetHeight(200);
    Arrange();
    return 0;
  }
  ObjectVerticalPacker* page = nullptr;
  EditBoxWidget* box = nullptr;
};

TEST(EditWidgetsTest, AControlMadeInAHiddenPageStaysHiddenUntilThePageShows) {
  Object uiThreadRoot(nullptr);
  HiddenPageDialog dialog;
  Platform::HWND window = dialog.Create(nullptr);
  ASSERT_NE(window, nullptr);
  Platform::ShowWindow(window, SW_SHOW);
  // The box changes size while its page is still hidden; the layout this leads to must not bring
  // the control into view.
  dialog.box->SetWidth(220);
  Pump();
  Platform::HWND control = dialog.box->GetControlWindow();
  ASSERT_NE(control, nullptr) << "the layout makes the control";
  EXPECT_FALSE(Platform::IsWindowVisible(control));
  // ChildWindowFromPoint returns the window it was asked about when the point lies in none of its
  // children.
  EXPECT_EQ(Platform::ChildWindowFromPoint(window, {5, 5}), window) << "nothing stands where the control was made";

  dialog.page->Show();
  Pump();
  EXPECT_TRUE(Platform::IsWindowVisible(control));
  // Hiding the page again must take along a control that has already been on screen, not just one
  // that never was.
  dialog.page->Hide();
  Pump();
  EXPECT_FALSE(Platform::IsWindowVisible(control));
  Platform::DestroyWindow(window);
  Pump();
}

// Builds a document of 201 paragraphs, far taller than the 120 pixel widgets that load it, so
// there is plenty to scroll. The \fs20 counts half points and gives 10 point text.
std::wstring LongRtf(const std::wstring& first) {
  std::wstring rtf = L"{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil\\fcharset0 Calibri;}}\\f0\\fs20 " + first + L"\\par ";
  for (int i = 0; i < 200; ++i) rtf += L"line " + std::to_wstring(i) + L"\\par ";
  return rtf + L"}";
}

TEST(EditWidgetsTest, ARichEditShowsRtfSetBeforeItsControlExisted) {
  PageHost host;
  auto* rich = new RichEditWidget(&host, 0, 250, 120);
  // The widget has to hold the text until the layout makes a control. \'e9 is the escape for the
  // accented e, and the bold group must leave just its word in the plain text.
  rich->SetRichText(L"{\\rtf1 caf\\'e9 {\\b bold}}");
  EXPECT_EQ(rich->GetControlWindow(), nullptr);
  rich->Show();
  host.Relayout();
  Pump();
  Platform::HWND control = rich->GetControlWindow();
  ASSERT_NE(control, nullptr);
  // The read-only bit is masked out, so the comparison covers the other style bits and holds
  // whether or not it is set.
  EXPECT_EQ(Platform::GetWindowLongPtrW(control, GWL_STYLE) & ~ES_READONLY, 0x50200004);
  EXPECT_EQ(Platform::GetWindowTextW(control), L"caf\u00e9 bold");
  // After the control has taken the text, GetRichText gives an empty string; from here on the
  // content is read from the control.
  EXPECT_EQ(rich->GetRichText(), L"");
  // With a control in place the new text replaces the old one within the call, so no Pump is
  // needed.
  rich->SetRichText(L"{\\rtf1 next}");
  EXPECT_EQ(Platform::GetWindowTextW(control), L"next");
  // The way back from control to widget, on which PageHost relies when a WM_NOTIFY names just the
  // window.
  EXPECT_EQ(OwnerOfRichEditControl(control), rich);
}

TEST(EditWidgetsTest, TheRichEditsMessagesPassThroughItsSubclassProc) {
  PageHost host;
  auto* rich = new RichEditWidget(&host, 0, 250, 120);
  rich->Show();
  host.Relayout();
  Pump();
  Platform::HWND control = rich->GetControlWindow();
  ASSERT_NE(control, nullptr);
  struct Case {
    const char* name;
    std::uint32_t message;
    std::function<void(Platform::LRESULT)> check;
    bool redrawn;
  };
  const Case cases[] = {
      {"the dialog code without select-all", WM_GETDLGCODE,
       [](Platform::LRESULT code) {
         // DLGC_HASSETSEL makes the dialog manager select the whole text when Tab enters the
         // control. That bit alone has to go; the next check sees that the others survive.
         EXPECT_EQ(code & DLGC_HASSETSEL, 0);
         EXPECT_NE(code & DLGC_WANTCHARS, 0) << "the control's other codes stay";
       },
       false},
      {"a timer tick redraws the widget, then reaches the control", WM_TIMER, [](Platform::LRESULT) {}, true},
      {"any other message reaches the control unchanged", EM_GETEVENTMASK,
       [](Platform::LRESULT mask) { EXPECT_EQ(mask & ENM_LINK, ENM_LINK); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Showing, laying out and the earlier rows may have asked for redraws, so the count starts
    // anew for each message.
    host.redraws = 0;
    c.check(Platform::SendMessageW(control, c.message, 0, 0));
    EXPECT_EQ(host.redraws > 0, c.redrawn);
  }
}

TEST(EditWidgetsTest, AClickOnALinkInARichEditReachesThePageAsALink) {
  PageHost host;
  auto* rich = new RichEditWidget(&host, 0, 250, 120);
  rich->Show();
  host.Relayout();
  Pump();
  // The address is plain text in the RTF, without a hyperlink field, so the control has to
  // recognise it as a link by itself.
  rich->SetRichText(L"{\\rtf1 https://a.b/c and more}");
  Pump();
  // The press goes to the host window in host coordinates, at the start of the first line. The
  // control under it sends EN_LINK, and HandleMessage reads the address and lets the widget send
  // it to OnLink.
  Platform::InjectMouse(host.GetHostWindow(), WM_LBUTTONDOWN, rich->GetX() + 5, rich->GetY() + 6);
  Pump();
  ASSERT_EQ(host.links.size(), 1u);
  EXPECT_EQ(host.links[0], L"https://a.b/c");
  Platform::InjectMouse(host.GetHostWindow(), WM_LBUTTONDOWN, rich->GetX() + 200, rich->GetY() + 6);
  Pump();
  EXPECT_EQ(host.links.size(), 1u) << "a press beside the link is no link";
}

TEST(EditWidgetsTest, TheOverlayThumbScrollsTheRichEdit) {
  PageHost host;
  auto* rich = new RichEditWidget(&host, 0, 250, 120);
  rich->Show();
  host.Relayout();
  Pump();
  rich->SetRichText(LongRtf(L"top"));
  Pump();
  RichEditWidgetScroll* overlay = rich->GetOverlay();
  // The overlay stands exactly over the native scroll bar. With a bar of 17 it starts 233 pixels
  // into the widget, and the control's region ends at 233 too, so the native bar does not show
  // through.
  std::int32_t bar = Platform::GetSystemMetrics(SM_CXVSCROLL);
  EXPECT_EQ(overlay->GetX(), rich->GetX() + 250 - bar);
  EXPECT_EQ(overlay->GetCurrentWidth(), bar);
  EXPECT_EQ(overlay->GetThumbLength(), kRichEditMinimumThumb) << "long content keeps the minimum thumb";
  Platform::RECT region{};
  ASSERT_TRUE(Platform::GetWindowRgnBox(rich->GetControlWindow(), &region));
  EXPECT_EQ(region.right, 250 - bar) << "the native bar is cut away";
  // The thumb in the picture, at the top.
  Platform::Image shown = Platform::CaptureWindow(host.GetHostWindow());
  std::int32_t thumbX = overlay->GetX() + bar / 2;
  // Five pixels down lies on the thumb and must be painted; sixty pixels down is bare white track,
  // because the minimum thumb ends above it.
  EXPECT_NE(shown.Pixel(thumbX, overlay->GetY() + 5), 0xFFFFFFFFu);
  EXPECT_EQ(shown.Pixel(thumbX, overlay->GetY() + 60), 0xFFFFFFFFu);
  // Dragged to the end and past it.
  Platform::HWND window = host.GetHostWindow();
  // The press grabs the thumb near its top, and the first move drags it 45 pixels, far enough to
  // scroll the text.
  Platform::InjectMouse(window, WM_LBUTTONDOWN, thumbX, overlay->GetY() + 5);
  Platform::InjectMouse(window, WM_MOUSEMOVE, thumbX, overlay->GetY() + 50);
  Pump();
  std::int32_t middle = overlay->GetScrollPos();
  EXPECT_GT(middle, 0);
  // The pointer ends far below the widget of height 120; text position and thumb must both stop at
  // their ends.
  Platform::InjectMouse(window, WM_MOUSEMOVE, thumbX, overlay->GetY() + 500);
  Platform::InjectMouse(window, WM_LBUTTONUP, thumbX, overlay->GetY() + 500);
  Pump();
  EXPECT_EQ(overlay->GetScrollPos(), overlay->GetMaxScrollPos());
  EXPECT_EQ(overlay->GetThumbPos(), overlay->GetThumbTravel());
  // The wheel over the widget goes to the control.
  Platform::InjectMouseWheel(window, WHEEL_DELTA, rich->GetX() + 20, rich->GetY() + 20);
  Pump();
  EXPECT_LT(overlay->GetScrollPos(), overlay->GetMaxScrollPos());
}

TEST(EditWidgetsTest, TheOverlayOfARichEditWithoutAControlHasNoThumbAndTakesNoPress) {
  PageHost host;
  auto* rich = new RichEditWidget(&host, 0, 250, 120);  // never shown: no control
  RichEditWidgetScroll* overlay = rich->GetOverlay();
  // No layout has run, so the overlay gets its place by hand; the press at 240, 0 below then falls
  // inside it.
  overlay->SetPosition(230, 0);
  overlay->SetWidth(20);
  overlay->SetHeight(120);
  EXPECT_TRUE(overlay->IsScrollable()) << "the overlay is always scrollable";
  // Without a control there is nothing to measure, so extent, position and thumb all come out as
  // 0.
  EXPECT_EQ(overlay->GetContentExtent(), 0);
  EXPECT_EQ(overlay->GetScrollPos(), 0);
  EXPECT_EQ(overlay->GetThumbLength(), 0);
  EXPECT_EQ(overlay->GetThumbPos(), 0);
  rich->Show();
  // The widget is shown by now but not laid out. A press inside the overlay must report that it
  // was not taken and start no drag.
  EXPECT_EQ(overlay->OnMouseDown(240, 0, false), 0u) << "no thumb to grab";
  EXPECT_FALSE(overlay->IsDragging());
}

TEST(EditWidgetsTest, TheOverlayShowsAThumbWhenTheTextFitsAndTheWheelStepsTheControl) {
  PageHost host;
  auto* rich = new RichEditWidget(&host, 0, 250, 120);
  rich->Show();
  host.Relayout();
  Pump();
  rich->SetRichText(L"{\\rtf1 short}");
  Pump();
  RichEditWidgetScroll* overlay = rich->GetOverlay();
  EXPECT_GT(overlay->GetThumbLength(), 0) << "drawn even when the content fits";
  rich->SetRichText(LongRtf(L"top"));
  Pump();
  // The overlay's own wheel goes through the control's position, a step at a time.
  overlay->OnMouseWheel(0, 0, static_cast<Platform::WPARAM>(static_cast<std::uint16_t>(-WHEEL_DELTA)) << 16, 0);
  EXPECT_EQ(overlay->GetScrollPos(), ScrollArea::kWheelStep);
  // One step down is followed by two steps up: the first returns to 0, and the second must not go
  // below it.
  overlay->OnMouseWheel(0, 0, static_cast<Platform::WPARAM>(WHEEL_DELTA) << 16, 0);
  overlay->OnMouseWheel(0, 0, static_cast<Platform::WPARAM>(WHEEL_DELTA) << 16, 0);
  EXPECT_EQ(overlay->GetScrollPos(), 0) << "clamped at the top";
}

}  // namespace
