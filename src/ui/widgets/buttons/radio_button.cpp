/*
 * Keeps at most one button of a group checked: a mouse press or Activate on an unchecked button
 * runs Choose, which checks it and has the shared group uncheck the others.
 */
#include "ui/widgets/buttons/radio_button.h"

namespace WTLWidgets {

void RadioButtonGroup::Add(RadioButton* button) { members_.insert(button); }

void RadioButtonGroup::Select(RadioButton* button) {
  if (!button->IsChecked()) button->SetChecked(true);
  for (RadioButton* member : members_) {
    if (member != button) member->SetChecked(false);
  }
}

RadioButton::RadioButton(Object* parent, std::uint32_t id, std::int32_t width, std::int32_t height,
                         std::shared_ptr<RadioButtonGroup> group)
    : CheckableWidget(parent, id, width, height), group_(std::move(group)) {
  debugName_ = L"::RadioButton";
  group_->Add(this);
}

void RadioButton::Choose() {
  SetChecked(true);
  group_->Select(this);
  // Sent last, so whoever handles the command already finds this button checked and the rest of
  // the group unchecked.
  SendCommand(GetId(), false);
}

std::uint32_t RadioButton::OnMouseDown(std::int32_t x, std::int32_t y, bool flag) {
  if (!flag && !IsChecked() && IsEnabled()) Choose();
  return CheckableWidget::OnMouseDown(x, y, flag);
}

void RadioButton::Activate() {
  if (!IsChecked()) Choose();
}

}  // namespace WTLWidgets
