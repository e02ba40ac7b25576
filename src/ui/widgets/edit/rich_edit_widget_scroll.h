#pragma once
#include <cstdint>

#include "ui/widgets/packers.h"

// The overlay scroll bar of a rich edit widget: a thin column over the
// control's cut-away scroll bar whose thumb shows, and drags, the control's
// own scroll position (GetScrollInfo and EM_SETSCROLLPOS), so the text never
// moves in the widget tree. It is always scrollable; the thumb is drawn in
// dark blue at half opacity, at least 20 pixels long.
//
// It keeps the scroll area's thumb geometry and drag to itself until the
// library's scroll area exists to derive from.
namespace WTLWidgets {

class RichEditWidget;

inline constexpr std::uint32_t kRichEditThumbColour = 0x8000204D;
inline constexpr std::int32_t kRichEditMinimumThumb = 20;

class RichEditWidgetScroll : public ObjectVerticalPacker {
 public:
  explicit RichEditWidgetScroll(RichEditWidget* owner);

  void Paint(Platform::Painter& painter) override;
  std::uint32_t OnMouseDown(std::int32_t x, std::int32_t y, bool flag) override;
  void OnMouseMove(std::int32_t x, std::int32_t y) override;
  std::uint32_t OnMouseUp(std::int32_t x, std::int32_t y) override;
  void OnCaptureStarted(Object* object) override;
  void OnCaptureLost() override;

  virtual void PaintScrollBar(Platform::Painter& painter);
  virtual bool HitTestScrollBar(std::int32_t x, std::int32_t y);
  // nMax of the control's vertical scroll info; 0 without a control.
  virtual std::int32_t GetContentExtent();
  // nPos of it; 0 without a control.
  virtual std::int32_t GetScrollPos();
  virtual void SetScrollPos(std::int32_t position);

  std::int32_t GetThumbLength();
  std::int32_t GetThumbTravel();
  std::int32_t GetMaxScrollPos();
  std::int32_t GetThumbPos();

 private:
  RichEditWidget* owner_;
  bool dragging_ = false;
  std::int32_t dragStartY_ = 0;
  std::int32_t dragStartThumb_ = 0;
};

}  // namespace WTLWidgets
