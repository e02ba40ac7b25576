#include "ui/widgets/edit/hint_edit_box_widget.h"

namespace WTLWidgets {

HintEditBoxWidget::HintEditBoxWidget(const std::wstring& hint, Object* parent, std::uint32_t controlId,
                                     std::int32_t width, std::int32_t height, const std::wstring& fontFamily,
                                     float fontPoints, bool password)
    : EditBoxWidget(parent, controlId, width, height, fontFamily, fontPoints, password), hint_(hint) {
  debugName_ = L"::HintEditBoxWidget";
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
  EditBoxWidget::SetEditText(value_);
  if (IsPasswordMode()) SetPasswordChar(L'*');
}

void HintEditBoxWidget::ShowHint() {
  EditBoxWidget::SetEditText(hint_);
  if (IsPasswordMode()) SetPasswordChar(0);
}

}  // namespace WTLWidgets
