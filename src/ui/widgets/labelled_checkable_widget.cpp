/*
 * Lays out a box beside a label and a description, and makes a press on the label act as a press
 * on the box. The constructor builds the columns but no box, so sizes and the id treat the box as
 * absent (0) until the subclass calls SetBox. The inline checked-state and image calls in the
 * class need the box to be there already.
 */
#include "ui/widgets/labelled_checkable_widget.h"

#include <algorithm>

#include "ui/widgets/text_measure.h"

namespace WTLWidgets {

namespace {
// Lines the box up with the first line of the label; not scaled, as always.
constexpr std::int32_t kBoxTopPadding = 3;
}  // namespace

LabelledCheckableWidget::LabelledCheckableWidget(Object* parent, const std::wstring& text,
                                                 const std::wstring& description, std::uint32_t id,
                                                 std::int32_t, std::int32_t spacing)
    : ObjectHorizontalPacker(parent), spacing_(spacing) {
  debugName_ = L"::LabelledCheckableWidget";
  boxColumn_ = new ObjectVerticalPacker(this);
  boxColumn_->Show();
  boxColumn_->SetPadding(0, 0, kBoxTopPadding, 0);
  AddSpacer(spacing, 0, 0);
  auto* textColumn = new ObjectVerticalPacker(this);
  textColumn->Show();
  label_ = new Label(textColumn, text);
  label_->SetTextAlignment(Platform::TextAlign::Near);
  label_->SetId(id);
  label_->SetClickMode(1);
  description_ = new Label(textColumn, description);
  description_->SetTextAlignment(Platform::TextAlign::Near);
  Show();
}

void LabelledCheckableWidget::SetEnabled(bool enabled) {
  label_->SetEnabled(enabled);
  description_->SetEnabled(enabled);
  Object::SetEnabled(enabled);
}

std::uint32_t LabelledCheckableWidget::OnMouseDown(std::int32_t x, std::int32_t y, bool flag) {
  if (!IsVisibleInTree() || !IsEnabled()) return 0;
  // OnLabelClicked runs before the command goes up, so the box has reacted by the time a handler
  // sees it. The press then continues to the packer as usual.
  if (HitTest(*label_, x, y)) {
    OnLabelClicked();
    SendCommand(GetId(), false);
  }
  return ObjectHorizontalPacker::OnMouseDown(x, y, flag);
}

std::int32_t LabelledCheckableWidget::GetLayoutHeight(std::int32_t width) {
  if (GetFixedHeight() != -1) return GetFixedHeight();
  if (cachedHeight_ != -1) return cachedHeight_;
  // With width 300, gap 8, a box 20 wide and no padding, the label wraps at 272. A text 32 high
  // beside a box 20 high gives a row of 32.
  std::int32_t textWidth = width - spacing_ - BoxWidth() - GetPaddingLeft() - GetPaddingRight();
  std::int32_t text = MeasureTextHeight(label_->GetFont(), label_->GetText(), textWidth);
  std::int32_t box = box_ ? box_->GetContentHeight() : 0;
  cachedHeight_ = GetPaddingTop() + GetPaddingBottom() + std::max(box, text);
  return cachedHeight_;
}

void LabelledCheckableWidget::SetWidth(std::int32_t width) {
  std::int32_t labelWidth = width - spacing_ - BoxWidth();
  // The label gets its new width before the row's own SetWidth runs Arrange. The fixed width makes
  // the label report this value instead of its unwrapped text width.
  label_->SetWidth(labelWidth);
  label_->SetFixedWidth(labelWidth);
  Object::SetWidth(width);
}

std::uint32_t LabelledCheckableWidget::GetId() const { return box_ ? box_->GetId() : 0; }

std::int32_t LabelledCheckableWidget::GetPreferredWidth() {
  if (GetCurrentWidth() != 0) return GetCurrentWidth();
  return BoxWidth() + label_->GetLayoutWidth() + spacing_;
}

Label* LabelledCheckableWidget::GetLabel() { return label_; }
Label* LabelledCheckableWidget::GetDescriptionLabel() { return description_; }

}  // namespace WTLWidgets
