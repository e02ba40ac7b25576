#pragma once
#include <cstdint>

#include "ui/widgets/color_set.h"
#include "ui/widgets/object.h"

namespace WTLWidgets {

class ColorButton;

// A rectangle painted in the colour of its state, one of the five parts of a
// colour button. Hovering any part hovers the whole button.
class ColorFiller : public Object {
 public:
  ColorFiller(Object* parent, std::int32_t width, std::int32_t height, const ColorSet& colours, ColorButton* owner);
  void Paint(Platform::Painter& painter) override;
  void OnMouseMove(std::int32_t x, std::int32_t y) override;
  void OnMouseLeave() override;

 private:
  ColorSet colours_;
  ColorButton* owner_;
};

}  // namespace WTLWidgets
