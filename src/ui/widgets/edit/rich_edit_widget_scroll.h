#pragma once
#include <cstdint>

#include "ui/widgets/scroll/scroll_area.h"

// The overlay scroll bar of a rich edit widget: a thin column over the
// control's cut-away scroll bar whose thumb shows, and drags, the control's
// own scroll position (GetScrollInfo and EM_SETSCROLLPOS), so the text never
// moves in the widget tree. It is always scrollable, even when the text fits;
// the thumb is drawn in dark blue at half opacity, at least 20 pixels long.
// Geometry, wheel, drag and capture are the scroll area's.
namespace WTLWidgets {

class RichEditWidget;

inline constexpr std::uint32_t kRichEditThumbColour = 0x8000204D;
inline constexpr std::int32_t kRichEditMinimumThumb = 20;

class RichEditWidgetScroll : public ScrollArea {
 public:
  explicit RichEditWidgetScroll(RichEditWidget* owner);

  // The background, then the thumb over it.
  void Paint(Platform::Painter& painter) override;
  void PaintScrollBar(Platform::Painter& painter) override;
  bool HitTestScrollBar(std::int32_t x, std::int32_t y) override;
  bool IsScrollable() override { return true; }
  // nMax of the control's vertical scroll info; 0 without a control.
  std::int32_t GetContentExtent() override;
  // nPos of it; 0 without a control.
  std::int32_t GetScrollPos() override;
  // Scrolls the control; the area's own position and offsets stay unused.
  void SetScrollPos(std::int32_t position) override;

 private:
  RichEditWidget* owner_;
};

}  // namespace WTLWidgets
