#pragma once
#include <cstdint>
#include <memory>
#include <set>

#include "ui/widgets/checkable_widget.h"

namespace WTLWidgets {

class RadioButton;

// An exclusive set of radio buttons, ordered by identity and not owned. Held
// by shared ownership: by each member and by the page that calls Select. The
// members must outlive its use (they belong to one page and die together).
class RadioButtonGroup {
 public:
  void Add(RadioButton* button);
  // Checks the button (when it is not) and unchecks every other member; the
  // button need not be a member.
  void Select(RadioButton* button);
  const std::set<RadioButton*>& Members() const { return members_; }

 private:
  std::set<RadioButton*> members_;
};

// A radio button: a press on an unchecked, enabled button checks it, selects
// it in the group and sends its id (also id 0). A checked button stays
// checked and sends nothing from the press.
class RadioButton : public CheckableWidget {
 public:
  RadioButton(Object* parent, std::uint32_t id, std::int32_t width, std::int32_t height,
              std::shared_ptr<RadioButtonGroup> group);
  std::uint32_t OnMouseDown(std::int32_t x, std::int32_t y, bool flag) override;
  void Activate() override;

 private:
  void Choose();

  std::shared_ptr<RadioButtonGroup> group_;
};

}  // namespace WTLWidgets
