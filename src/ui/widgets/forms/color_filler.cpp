/*
 * Paints one part of a colour button and links its hover state with the button's: a mouse move
 * over a part is reported to the owner, which then sets the hover of its five parts.
 */
#include "ui/widgets/forms/color_filler.h"

#include "ui/widgets/forms/color_button.h"

namespace WTLWidgets {

ColorFiller::ColorFiller(Object* parent, std::int32_t width, std::int32_t height, const ColorSet& colours,
                         ColorButton* owner)
    : Object(parent, 0), colours_(colours), owner_(owner) {
  debugName_ = L"::ColorFiller";
  SetWidth(width);
  SetFixedWidth(width);
  SetHeight(height);
  SetFixedHeight(height);
  Show();
}

void ColorFiller::Paint(Platform::Painter& painter) {
  // Filled before the base class paints, so that what the base draws lies on top.
  if (IsVisible()) painter.FillRectangle(SelectStateColor(*this, colours_), {x_, y_, width_, height_});
  Object::Paint(painter);
}

void ColorFiller::OnMouseMove(std::int32_t x, std::int32_t y) {
  Object::OnMouseMove(x, y);
  // Read after the base call, so the button gets the state as it is after this move.
  owner_->SetHover(IsHover());
}

void ColorFiller::OnMouseLeave() {
  Object::OnMouseLeave();
  // Left for another part of the same button: still hovered.
  SetHover(owner_->IsHover());
}

}  // namespace WTLWidgets
