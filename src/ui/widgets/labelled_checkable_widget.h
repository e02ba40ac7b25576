#pragma once
#include <cstdint>
#include <string>

#include "ui/widgets/checkable_widget.h"
#include "ui/widgets/label.h"
#include "ui/widgets/packers.h"

namespace WTLWidgets {

// The row of a check box or radio button: the box in a column of its own, a
// fixed gap, then the label and a description line under it. A press on the
// label's text acts on the box (OnLabelClicked) and sends the box's command.
// The subclass makes the box in GetBoxColumn and hands it to SetBox.
class LabelledCheckableWidget : public ObjectHorizontalPacker {
 public:
  // boxSize is for the subclass's box; the label takes the id as its own.
  LabelledCheckableWidget(Object* parent, const std::wstring& text, const std::wstring& description,
                          std::uint32_t id, std::int32_t boxSize, std::int32_t spacing);

  // The texts follow; the box keeps its own enabled state.
  void SetEnabled(bool enabled) override;
  std::uint32_t OnMouseDown(std::int32_t x, std::int32_t y, bool flag) override;
  // The taller of the box and the label wrapped beside it; the description
  // does not count.
  std::int32_t GetLayoutHeight(std::int32_t width) override;
  // The label wraps at the row's width less the box and the gap.
  void SetWidth(std::int32_t width) override;
  // The box's id.
  std::uint32_t GetId() const override;

  virtual void OnLabelClicked() = 0;
  // The current width, or before there is one: box, label and gap.
  virtual std::int32_t GetPreferredWidth();
  virtual Label* GetLabel();
  virtual Label* GetDescriptionLabel();

  bool IsChecked() const { return box_->IsChecked(); }
  void SetChecked(bool checked) { box_->SetChecked(checked); }
  void SetCheckedImages(std::uint32_t normal, std::uint32_t hoverOrFocused, std::uint32_t pressed,
                        std::uint32_t disabled) {
    box_->SetCheckedImages(normal, hoverOrFocused, pressed, disabled);
  }
  void SetUncheckedImages(std::uint32_t normal, std::uint32_t hoverOrFocused, std::uint32_t pressed,
                          std::uint32_t disabled) {
    box_->SetUncheckedImages(normal, hoverOrFocused, pressed, disabled);
  }

 protected:
  ObjectVerticalPacker* GetBoxColumn() const { return boxColumn_; }
  void SetBox(CheckableWidget* box) { box_ = box; }
  CheckableWidget* GetBox() const { return box_; }

 private:
  std::int32_t BoxWidth() const { return box_ ? box_->GetCurrentWidth() : 0; }

  ObjectVerticalPacker* boxColumn_;
  CheckableWidget* box_ = nullptr;
  Label* label_;
  Label* description_;
  std::int32_t spacing_;
};

}  // namespace WTLWidgets
