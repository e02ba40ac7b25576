#include "ui/widgets/buttons/check_box.h"

namespace WTLWidgets {

CheckBox::CheckBox(Object* parent, std::uint32_t id, std::int32_t width, std::int32_t height)
    : CheckableWidget(parent, id, width, height) {
  debugName_ = L"::CheckBox";
}

void CheckBox::Toggle() {
  // Through the base, which redraws and updates an own window; the command
  // then sees the new state.
  SetChecked(!IsChecked());
  if (GetId() != 0) SendCommand(GetId(), false);
}

std::uint32_t CheckBox::OnMouseDown(std::int32_t x, std::int32_t y, bool flag) {
  if (!IsEnabled()) return 0;
  if (!flag) Toggle();
  return CheckableWidget::OnMouseDown(x, y, flag);
}

void CheckBox::Activate() {
  Toggle();
  Redraw();
}

}  // namespace WTLWidgets
