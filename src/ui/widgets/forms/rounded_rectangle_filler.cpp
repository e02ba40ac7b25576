/*
 * Fills its bounds with a rounded rectangle in a colour that can be changed later.
 */
#include "ui/widgets/forms/rounded_rectangle_filler.h"

namespace OrvaInstaller {

RoundedRectangleFiller::RoundedRectangleFiller(WTLWidgets::Object* parent, std::int32_t cornerSize,
                                               std::uint32_t colour)
    : Object(parent, 0), cornerSize_(cornerSize), colour_(colour) {}

void RoundedRectangleFiller::Paint(Platform::Painter& painter) {
  // The painter gets half the corner size: 2 becomes 1.0.
  if (IsVisible()) painter.FillRoundedRectangle(colour_, {x_, y_, width_, height_}, cornerSize_ / 2.0);
  Object::Paint(painter);
}

void RoundedRectangleFiller::SetColour(std::uint32_t colour) {
  colour_ = colour;
  // A hidden segment just keeps the colour for its next paint.
  if (IsVisible()) Redraw();
}

}  // namespace OrvaInstaller
