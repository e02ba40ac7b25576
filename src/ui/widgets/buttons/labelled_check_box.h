#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "ui/widgets/buttons/check_box.h"
#include "ui/widgets/buttons/radio_button.h"
#include "ui/widgets/labelled_checkable_widget.h"

namespace WTLWidgets {

// A check box with its label: a press on the label's text focuses and
// toggles the box; the row then sends the box's id.
class LabelledCheckBox : public LabelledCheckableWidget {
 public:
  LabelledCheckBox(Object* parent, const std::wstring& text, const std::wstring& description, std::uint32_t id,
                   std::int32_t boxSize, std::int32_t spacing);
  void OnLabelClicked() override;
  CheckBox* GetCheckBox() const { return box_; }

 private:
  CheckBox* box_;
};

// A radio button with its label: a press on the label's text selects it in
// its group.
class LabelledRadioButton : public LabelledCheckableWidget {
 public:
  LabelledRadioButton(Object* parent, const std::wstring& text, const std::wstring& description, std::uint32_t id,
                      std::int32_t boxSize, std::shared_ptr<RadioButtonGroup> group, std::int32_t spacing);
  void OnLabelClicked() override;
  // Selects the box in its group unless it is checked already.
  void Select();
  RadioButton* GetRadioButton() const { return box_; }

 private:
  std::shared_ptr<RadioButtonGroup> group_;
  RadioButton* box_;
};

}  // namespace WTLWidgets
