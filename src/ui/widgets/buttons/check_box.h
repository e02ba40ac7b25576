#pragma once
#include <cstdint>

#include "ui/widgets/checkable_widget.h"

namespace WTLWidgets {

// A check box: a press toggles it and sends its id at once (after the state
// changed), and the release sends the id again; handlers read the state
// rather than count commands. Id 0 sends nothing from the press. A disabled
// box ignores presses entirely.
class CheckBox : public CheckableWidget {
 public:
  CheckBox(Object* parent, std::uint32_t id, std::int32_t width, std::int32_t height);
  std::uint32_t OnMouseDown(std::int32_t x, std::int32_t y, bool flag) override;
  // Enter or Space: toggles and sends the id.
  void Activate() override;

 private:
  void Toggle();
};

}  // namespace WTLWidgets
