/*
 * Hosts a native rich edit control, subclasses its window procedure and feeds it RTF.
 * CreateControl makes the window, ties it to a Subclass record, configures it and streams in the
 * text kept so far; ReleaseSubclass undoes this in the destructor. The record is the link between
 * window and widget: GetControlWindow reads it, SubclassProc receives it, and
 * OwnerOfRichEditControl gets from a bare window back to the widget through it. Arrange trims the
 * control's visible region and puts the overlay in the freed strip.
 */
#include "ui/widgets/edit/rich_edit_widget.h"

#include <algorithm>
#include <string>

#include "platform/window/controls.h"
#include "platform/window/gdi.h"
#include "platform/window/message_loop.h"
#include "platform/window/window.h"
#include "platform/window/window_owner.h"

namespace WTLWidgets {

using namespace Platform::Win32;

namespace {

constexpr std::uint32_t kRichEditStyle = WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE;
// ENM_LINK, ENM_SCROLLEVENTS, ENM_SCROLL and the bit 0x400.
constexpr std::uint32_t kRichEditEvents = 0x0400040C;

// A COLORREF has red in its lowest byte, the reverse of ARGB, and no alpha: 0xFFF4F6F7 becomes
// 0x00F7F6F4.
Platform::COLORREF ColorrefOfArgb(std::uint32_t argb) {
  return Platform::RGB(static_cast<std::uint8_t>(argb >> 16), static_cast<std::uint8_t>(argb >> 8),
                       static_cast<std::uint8_t>(argb));
}

// The cookie is the rest of the text; each unit gives its low byte.
std::uint32_t StreamInCallback(std::uintptr_t cookie, std::uint8_t* buffer, std::int32_t size,
                               std::int32_t* written) {
  auto* text = reinterpret_cast<std::wstring*>(cookie);
  auto n = std::min(static_cast<std::size_t>(std::max(size, 0)), text->size());
  for (std::size_t i = 0; i < n; ++i) buffer[i] = static_cast<std::uint8_t>((*text)[i] & 0xFF);
  // Dropping what was handed over lets the next call go on from there. With 10000 characters and a
  // buffer of 4096 the calls deliver 4096, 4096, 1808 and then 0, which ends the stream.
  text->erase(0, n);
  *written = static_cast<std::int32_t>(n);
  return 0;
}

// The control's messages, through the window-procedure trampoline that finds
// the record; everything not changed here goes to the previous procedure.
Platform::LRESULT SubclassProc(RichEditWidget::Subclass& record, std::uint32_t message, Platform::WPARAM wParam,
                               Platform::LPARAM lParam) {
  switch (message) {
    case WM_GETDLGCODE:
      // Focus moved here must not select the whole text.
      return Platform::CallWindowProcW(record.previous, record.control, message, wParam, lParam) & ~DLGC_HASSETSEL;
    case WM_TIMER:
      // The widget is redrawn on the control's timer ticks, and the message still goes on to the
      // previous procedure below.
      record.owner->Redraw();
      break;
    default:
      break;
  }
  return Platform::CallWindowProcW(record.previous, record.control, message, wParam, lParam);
}

// The address also serves as a mark: OwnerOfRichEditControl recognises a control of this class by
// it.
constexpr Platform::WNDPROC kSubclassProcedure =
    &Platform::OwnedWindow::Procedure<RichEditWidget::Subclass, &SubclassProc>;

}  // namespace

RichEditWidget::RichEditWidget(Object* parent, std::uint32_t controlId, std::int32_t width, std::int32_t height)
    : ControlWidget(parent, controlId, width, height), overlay_(new RichEditWidgetScroll(this)) {
  debugName_ = L"::RichEditWidget";
  overlay_->Show();
  SetBackgroundColour(0xFFFFFFFF);
}

// Runs before the members and the base are destroyed, so the window is gone while the record and
// widget it points to still exist.
RichEditWidget::~RichEditWidget() { ReleaseSubclass(); }

Platform::HWND RichEditWidget::GetControlWindow() const { return subclass_ ? subclass_->control : nullptr; }

Platform::HWND RichEditWidget::CreateControl(Platform::HWND host) {
  if (subclass_) return subclass_->control;
  // The record is filled before any text is streamed, so the SetRichText call further down finds
  // the control in it and does not try to create another.
  subclass_ = std::make_unique<Subclass>();
  subclass_->owner = this;
  subclass_->control = Platform::CreateWindowExW(0, Platform::kRichEditClass, L"", kRichEditStyle, 0, 0, 1, 1, host, 0);
  Platform::HWND control = subclass_->control;
  if (!control) {
    // Dropping the record after a failure lets a later call try again from the start.
    subclass_.reset();
    return nullptr;
  }
  // The order matters: the old procedure is saved and the record attached before the new procedure
  // is installed, since from that moment messages need both.
  subclass_->previous = reinterpret_cast<Platform::WNDPROC>(Platform::GetWindowLongPtrW(control, GWLP_WNDPROC));
  Platform::OwnedWindow::Attach(control, subclass_.get());
  Platform::SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<std::intptr_t>(kSubclassProcedure));
  Platform::SendMessageW(control, EM_SETWORDWRAPMODE, WBF_WORDWRAP | WBF_WORDBREAK, 0);
  Platform::SendMessageW(control, EM_SETREADONLY, 1, 0);
  Platform::SendMessageW(control, EM_AUTOURLDETECT, 1, 0);
  auto mask = static_cast<std::uint32_t>(Platform::SendMessageW(control, EM_GETEVENTMASK, 0, 0));
  // The events are added to the mask the control already has, so its existing notifications stay
  // on.
  Platform::SendMessageW(control, EM_SETEVENTMASK, 0, mask | kRichEditEvents);
  Platform::SendMessageW(control, EM_SETBKGNDCOLOR, 0, ColorrefOfArgb(GetBackgroundColour()));
  SetRichText(GetText());
  Show();
  Arrange();
  return control;
}

std::wstring RichEditWidget::GetRichText() {
  EnsureControl();
  return {};
}

void RichEditWidget::SetRichText(const std::wstring& rtf) {
  // While the control is being made, the record already holds it.
  Platform::HWND control = subclass_ ? subclass_->control : nullptr;
  // Creating the control here first streams the text kept earlier; the new text then replaces it.
  // If there is still no control, the text is kept for CreateControl.
  if (!control && EnsureControl()) control = GetControlWindow();
  if (!control) {
    SetText(rtf);
    return;
  }
  Platform::SendMessageW(control, EM_EXLIMITTEXT, 0, static_cast<Platform::LPARAM>(rtf.size()));
  // The callback consumes its text, so it works on a copy. A local is enough because SendMessageW
  // returns only after the streaming is done.
  std::wstring cookie = rtf;
  Platform::EDITSTREAM stream;
  stream.dwCookie = reinterpret_cast<std::uintptr_t>(&cookie);
  stream.pfnCallback = &StreamInCallback;
  Platform::SendMessageW(control, EM_STREAMIN, SF_RTF, reinterpret_cast<Platform::LPARAM>(&stream));
  // The overlay's thumb follows the new content.
  Redraw();
}

void RichEditWidget::SetBackgroundColour(std::uint32_t colour) {
  ControlWidget::SetBackgroundColour(colour);
  if (Platform::HWND control = GetControlWindow()) {
    Platform::SendMessageW(control, EM_SETBKGNDCOLOR, 0, ColorrefOfArgb(colour));
  }
  if (overlay_) overlay_->SetBackgroundColour(colour);
}

void RichEditWidget::Arrange() {
  ControlWidget::Arrange();
  Platform::HWND control = GetControlWindow();
  if (!control) return;
  std::int32_t bar = Platform::GetSystemMetrics(SM_CXVSCROLL);
  // The region is relative to the control. With a width of 400 and a bar of 17, columns 0 to 382
  // stay visible and the overlay takes the 17 columns from x_ + 383.
  Platform::RECT visible{0, 0, width_ - bar, GetContentHeight()};
  Platform::SetWindowRgn(control, &visible, true);
  overlay_->SetHeight(GetContentHeight());
  overlay_->SetWidth(bar);
  overlay_->SetPosition(x_ + width_ - bar, y_);
}

void RichEditWidget::OnMouseWheel(std::int32_t, std::int32_t, Platform::WPARAM wParam, Platform::LPARAM lParam) {
  // The message parameters are forwarded unchanged, so the control does the scrolling itself.
  if (Platform::HWND control = GetControlWindow()) Platform::SendMessageW(control, WM_MOUSEWHEEL, wParam, lParam);
}

void RichEditWidget::ReleaseSubclass() {
  if (!subclass_) return;
  Platform::HWND control = subclass_->control;
  // The old procedure returns first, so the messages sent while the window is destroyed no longer
  // reach SubclassProc, whose record is detached by then.
  Platform::SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<std::intptr_t>(subclass_->previous));
  Platform::OwnedWindow::Detach(control);
  Platform::DestroyWindow(control);
  subclass_.reset();
}

RichEditWidget* OwnerOfRichEditControl(Platform::HWND control) {
  // The procedure is compared before the record is read, because another window's user data could
  // hold anything.
  if (Platform::GetWindowLongPtrW(control, GWLP_WNDPROC) != reinterpret_cast<std::intptr_t>(kSubclassProcedure)) {
    return nullptr;
  }
  auto* record = Platform::OwnedWindow::OwnerOf<RichEditWidget::Subclass>(control);
  return record ? record->owner : nullptr;
}

}  // namespace WTLWidgets
