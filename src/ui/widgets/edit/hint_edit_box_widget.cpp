/*
 * Lets one edit control display either a value or a hint. Outside editing value_ is the truth and
 * the control is just its display; between OnSetFocus and OnKillFocus the control's text is the
 * truth, and losing focus copies it back. RefreshDisplay and ApplyTextColour test the same
 * condition, so text and colour agree.
 */
#include "ui/widgets/edit/hint_edit_box_widget.h"

#include "platform/window/message_loop.h"
#include "ui/widgets/text_measure.h"

namespace WTLWidgets {

namespace {

// The edit control keeps this much of its width for its margins.
constexpr std::int32_t kEditControlMargins = 4;
constexpr float kSmallestHintPoints = 6;

// The largest size up to `points`, in half points, at which the hint's one
// line fits `width`; the smallest tried when none does.
float FittingHintPoints(const std::wstring& hint, const std::wstring& family, float points, std::int32_t width) {
  // Starting at 10, the sizes 10, 9.5, 9 and so on are measured. At 6 the loop ends without
  // measuring, and a starting size of 6 or less comes back unchanged.
  float size = points;
  while (size > kSmallestHintPoints &&
         MeasureTextWidth({family, size, Platform::FontStyleRegular}, hint) > width) {
    size -= 0.5f;
  }
  return size;
}

}  // namespace

HintEditBoxWidget::HintEditBoxWidget(const std::wstring& hint, Object* parent, std::uint32_t controlId,
                                     std::int32_t width, std::int32_t height, const std::wstring& fontFamily,
                                     float fontPoints, bool password)
    : EditBoxWidget(parent, controlId, width, height, fontFamily, fontPoints, password),
      hint_(hint),
      hintPoints_(FittingHintPoints(hint, fontFamily, fontPoints, GetFixedWidth() - kEditControlMargins)) {
  debugName_ = L"::HintEditBoxWidget";
  // The second font exists only when the hint had to shrink; otherwise ShowValue and ShowHint
  // leave the control's font alone.
  if (hintPoints_ < fontPoints) hintFont_ = MakeEditFont(fontFamily, hintPoints_);
}

HintEditBoxWidget::~HintEditBoxWidget() {
  if (hintFont_) Platform::DeleteObject(hintFont_);
}

std::wstring HintEditBoxWidget::GetEditText() { return editing_ ? EditBoxWidget::GetEditText() : value_; }

void HintEditBoxWidget::SetEditText(const std::wstring& text) {
  value_ = text;
  RefreshDisplay();
}

void HintEditBoxWidget::RefreshDisplay() {
  if (!value_.empty() || editing_) {
    ShowValue();
  } else {
    ShowHint();
  }
}

void HintEditBoxWidget::OnSetFocus() {
  editing_ = true;
  ShowValue();
}

void HintEditBoxWidget::OnKillFocus() {
  // Without a preceding focus the control may be displaying the hint, and reading it here would
  // store the hint as the value.
  if (!editing_) return;
  editing_ = false;
  value_ = EditBoxWidget::GetEditText();
  if (value_.empty()) ShowHint();
}

Platform::COLORREF HintEditBoxWidget::ApplyTextColour(Platform::HDC context) {
  bool showingValue = !value_.empty() || editing_;
  return Platform::SetTextColor(context, showingValue ? kHintValueTextColour : kHintTextColour);
}

void HintEditBoxWidget::ShowValue() {
  if (hintFont_ && GetControlWindow()) {
    Platform::SendMessageW(GetControlWindow(), Platform::Win32::WM_SETFONT,
                           reinterpret_cast<Platform::WPARAM>(GetEditFont()), 1);
  }
  // The base version is named on purpose: the override would call RefreshDisplay, which leads back
  // here without end.
  EditBoxWidget::SetEditText(value_);
  if (IsPasswordMode()) SetPasswordChar(L'*');
}

void HintEditBoxWidget::ShowHint() {
  if (hintFont_ && EnsureControl()) {
    Platform::SendMessageW(GetControlWindow(), Platform::Win32::WM_SETFONT,
                           reinterpret_cast<Platform::WPARAM>(hintFont_), 1);
  }
  EditBoxWidget::SetEditText(hint_);
  if (IsPasswordMode()) SetPasswordChar(0);
}

}  // namespace WTLWidgets
