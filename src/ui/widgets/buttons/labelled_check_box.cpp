/*
 * Joins a box and a label row for check boxes and radio buttons. Each constructor creates the box
 * inside the column that the base class provides and registers it with SetBox; a click on the
 * label then acts on that box.
 */
#include "ui/widgets/buttons/labelled_check_box.h"

namespace WTLWidgets {

LabelledCheckBox::LabelledCheckBox(Object* parent, const std::wstring& text, const std::wstring& description,
                                   std::uint32_t id, std::int32_t boxSize, std::int32_t spacing)
    : LabelledCheckableWidget(parent, text, description, id, boxSize, spacing) {
  debugName_ = L"::LabelledCheckBox";
  box_ = new CheckBox(GetBoxColumn(), id, boxSize, boxSize);
  SetBox(box_);
  box_->Show();
}

// Sets the state directly rather than through the box's own press, which would send the id as
// well.
void LabelledCheckBox::OnLabelClicked() {
  box_->SetFocused(true);
  box_->SetChecked(!box_->IsChecked());
}

LabelledRadioButton::LabelledRadioButton(Object* parent, const std::wstring& text, const std::wstring& description,
                                         std::uint32_t id, std::int32_t boxSize,
                                         std::shared_ptr<RadioButtonGroup> group, std::int32_t spacing)
    : LabelledCheckableWidget(parent, text, description, id, boxSize, spacing), group_(std::move(group)) {
  debugName_ = L"::LabelledRadioButton";
  // Uses the member group_, because the parameter was moved from in the initialiser list.
  box_ = new RadioButton(GetBoxColumn(), id, boxSize, boxSize, group_);
  SetBox(box_);
  box_->Show();
}

void LabelledRadioButton::OnLabelClicked() { group_->Select(box_); }

void LabelledRadioButton::Select() {
  if (!box_->IsChecked()) group_->Select(box_);
}

}  // namespace WTLWidgets
