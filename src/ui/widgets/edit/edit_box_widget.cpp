/*
 * Wraps a native edit control in two nested packers that draw its border and background. The
 * constructor builds frame and field first, hands the field to the base as parent, and then finds
 * both again through the parent chain. The native window comes later, through CreateControl, so
 * some setters force it into being with EnsureControl while others act only on a window that
 * already exists. Background colours are set on the packers; text, font and edit style go to the
 * control itself.
 */
#include "ui/widgets/edit/edit_box_widget.h"

#include <algorithm>
#include <cmath>

#include "platform/window/controls.h"
#include "platform/window/message_loop.h"
#include "platform/window/window.h"
#include "ui/widgets/packers.h"
#include "ui/widgets/text_measure.h"

namespace WTLWidgets {

using namespace Platform::Win32;

namespace {

class EditBoxWidgetFrame : public ObjectHorizontalPacker {
 public:
  using ObjectHorizontalPacker::ObjectHorizontalPacker;
};

class EditBoxWidgetField : public ObjectHorizontalPacker {
 public:
  using ObjectHorizontalPacker::ObjectHorizontalPacker;
};

// The frame under the parent and the field inside it; the widget goes into
// the field.
Object* MakeEditField(Object* parent, std::int32_t width, std::int32_t height, const std::wstring& family,
                      float points) {
  auto* frame = new EditBoxWidgetFrame(parent);
  frame->SetWidth(width);
  frame->SetFixedWidth(width);
  frame->SetHeight(height);
  // The padding leaves one pixel of the frame's background visible on each side, which is the
  // border. The field is therefore 2 smaller in both directions.
  frame->SetPadding(1, 1, 1, 1);
  frame->SetBackgroundColour(kEditFrameColour);
  auto* field = new EditBoxWidgetField(frame);
  field->SetWidth(width - 2);
  field->SetFixedWidth(width - 2);
  field->SetHeight(height - 2);
  // The line height is measured in the box's own font, so the centring below follows family and
  // size. With height 32 and a line of 16 the top padding is (32 - 2 - 16) / 2 + 1 = 8, one pixel
  // below the exact middle.
  std::int32_t line = MeasureTextHeight({family, points, Platform::FontStyleRegular}, L"a", width - 2);
  field->SetPadding(0, 0, (height - 2 - line) / 2 + 1, 0);
  field->SetBackgroundColour(kEditFieldColour);
  return field;
}

}  // namespace

Platform::HFONT MakeEditFont(const std::wstring& family, float points) {
  Platform::LOGFONTW logical;
  // 10 points become 100 tenths; at 96 DPI that gives 96 * 100 / 720, rounded to 13. The height is
  // passed as negative, which asks for the character height instead of the cell height.
  auto tenths = static_cast<std::int32_t>(points * 10);
  logical.lfCharSet = DEFAULT_CHARSET;
  // At most 31 characters are copied, which leaves the last place of the face name for the
  // terminator; copy() writes none itself.
  family.copy(logical.lfFaceName, std::min<std::size_t>(family.size(), 31));
  // As a point font is made: tenths of a point into the screen's pixels.
  logical.lfHeight = -std::abs(Platform::MulDiv(Platform::GetDeviceCaps(nullptr, LOGPIXELSY), tenths, 720));
  return Platform::CreateFontIndirectW(logical);
}

// MakeEditField runs before the base is constructed, so by the time frame_ and field_ are
// initialised GetParent() is the field and its parent the frame. Inserting another level between
// them would break both pointers.
EditBoxWidget::EditBoxWidget(Object* parent, std::uint32_t controlId, std::int32_t width, std::int32_t height,
                             const std::wstring& fontFamily, float fontPoints, bool password)
    : ControlWidget(MakeEditField(parent, width, height, fontFamily, fontPoints), controlId, width - 4, height - 4),
      password_(password),
      font_(MakeEditFont(fontFamily, fontPoints)),
      frame_(GetParent()->GetParent()),
      field_(GetParent()) {
  debugName_ = L"::EditBoxWidget";
  field_->Show();
  frame_->Show();
}

EditBoxWidget::~EditBoxWidget() {
  // The control goes with the base; the font is ours.
  Platform::DeleteObject(font_);
}

Platform::HWND EditBoxWidget::CreateControl(Platform::HWND host) {
  std::uint32_t style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL | (password_ ? ES_PASSWORD : 0) |
                        (digitsOnly_ ? ES_NUMBER : 0);
  Platform::HWND control = Platform::CreateWindowExW(0, Platform::kEditClass, L"", style, x_, y_, GetFixedWidth(),
                                                     height_, host, GetId());
  if (control) Platform::SendMessageW(control, WM_SETFONT, reinterpret_cast<Platform::WPARAM>(font_), 1);
  return control;
}

std::wstring EditBoxWidget::GetEditText() {
  return EnsureControl() ? Platform::GetWindowTextW(GetControlWindow()) : std::wstring();
}

void EditBoxWidget::SetEditText(const std::wstring& text) {
  if (EnsureControl()) Platform::SetWindowTextW(GetControlWindow(), text);
}

void EditBoxWidget::SetPasswordChar(wchar_t c) {
  // Only the low byte of the character reaches the control.
  if (EnsureControl()) Platform::SendMessageW(GetControlWindow(), EM_SETPASSWORDCHAR, static_cast<std::uint8_t>(c), 0);
}

void EditBoxWidget::SetEditFont(Platform::HFONT font) {
  font_ = font;
  // Without a window the font is only remembered, and CreateControl sends it.
  if (GetControlWindow()) Platform::SendMessageW(GetControlWindow(), WM_SETFONT, reinterpret_cast<Platform::WPARAM>(font), 1);
}

void EditBoxWidget::SetErrorState(bool error) {
  // The state is not stored, so a call made before the window exists has no effect later either.
  if (!GetControlWindow()) return;
  frame_->SetBackgroundColour(error ? kEditFrameErrorColour : kEditFrameColour);
  Redraw();
}

void EditBoxWidget::SetReadOnly() {
  if (!GetControlWindow()) return;
  Platform::SendMessageW(GetControlWindow(), EM_SETREADONLY, 1, 0);
  field_->SetBackgroundColour(kEditReadOnlyColour);
  frame_->SetBackgroundColour(kEditReadOnlyColour);
  SetBackgroundColour(kEditReadOnlyColour);
  Redraw();
}

void EditBoxWidget::SetDigitsOnly(bool digitsOnly) {
  digitsOnly_ = digitsOnly;
  // An existing window has its style bit changed in place; before that the flag is enough, because
  // CreateControl reads it.
  if (Platform::HWND control = GetControlWindow()) {
    const auto style = static_cast<std::uint32_t>(Platform::GetWindowLongPtrW(control, GWL_STYLE));
    Platform::SetWindowLongPtrW(control, GWL_STYLE, digitsOnly ? style | ES_NUMBER : style & ~ES_NUMBER);
  }
}

void EditBoxWidget::SetEnabled(bool enabled) {
  if (!EnsureControl()) return;
  Platform::EnableWindow(GetControlWindow(), enabled);
  field_->SetBackgroundColour(enabled ? kEditFieldColour : kEditFieldDisabledColour);
  ControlWidget::SetEnabled(enabled);
}

// Frame and field are ancestors of the widget, not children, so they have to be shown and hidden
// along with it explicitly.
void EditBoxWidget::Show() {
  ControlWidget::Show();
  field_->Show();
  frame_->Show();
}

void EditBoxWidget::Hide() {
  ControlWidget::Hide();
  field_->Hide();
  frame_->Hide();
}

}  // namespace WTLWidgets
