/*
 * Reserves a strip at the right edge for a bare thumb: GetLayoutWidth ends the content before the
 * strip, and painting and hit testing use the same two sizes to stay in line with it.
 */
#include "ui/widgets/chrome/solid_bar_scroll_area.h"

#include "ui/widgets/design/design_sizes.h"
#include "ui/widgets/design/palette.h"

namespace OrvaInstaller {

SolidBarScrollArea::SolidBarScrollArea(WTLWidgets::Object* parent)
    : ScrollArea(parent, GetDesignSizes().ScrollThumbMinLength) {
  debugName_ = L"::SolidBarScrollArea";
}

std::int32_t SolidBarScrollArea::GetLayoutWidth() {
  const DesignSizes& sizes = GetDesignSizes();
  // At 96 DPI an area 512 wide leaves 512 - 4 - 4 = 504 for the content; the bar then covers 504
  // to 508.
  return GetCurrentWidth() - sizes.ScrollBarWidth - sizes.ScrollBarMargin;
}

void SolidBarScrollArea::PaintScrollBar(Platform::Painter& painter) {
  const DesignSizes& sizes = GetDesignSizes();
  painter.FillRectangle(ScrollBarColour, {GetX() + GetCurrentWidth() - sizes.ScrollBarWidth - sizes.ScrollBarMargin,
                                          GetY() + GetThumbPos(), sizes.ScrollBarWidth, GetThumbLength()});
}

bool SolidBarScrollArea::HitTestScrollBar(std::int32_t x, std::int32_t y) {
  // The zone that reacts is larger than the painted bar: it takes in the margin to its right and
  // one margin below the thumb.
  if (x <= GetX() + GetLayoutWidth()) return false;
  if (y <= GetY() + GetThumbPos()) return false;
  return y < GetY() + GetThumbPos() + GetThumbLength() + GetDesignSizes().ScrollBarMargin;
}

void SolidBarScrollArea::OnShown() {
  if (IsScrollable()) {
    const std::int32_t width = GetLayoutWidth();
    for (WTLWidgets::Object* child : GetChildren()) {
      child->SetWidth(width);
      child->SetFixedWidth(width);
    }
  }
  ScrollArea::OnShown();
}

}  // namespace OrvaInstaller
