#pragma once
#include "ui/widgets/scroll/scroll_area.h"

// The scroll area of long pages: a plain 4-pixel bar (design units) with a
// 4-pixel margin at the right edge, no track. The content never reaches under
// the bar; when the content scrolls, every child takes the narrower width as
// the area is shown.
namespace OrvaInstaller {

class SolidBarScrollArea : public WTLWidgets::ScrollArea {
 public:
  explicit SolidBarScrollArea(WTLWidgets::Object* parent);

  std::int32_t GetLayoutWidth() override;
  void PaintScrollBar(Platform::Painter& painter) override;
  bool HitTestScrollBar(std::int32_t x, std::int32_t y) override;
  void OnShown() override;
};

}  // namespace OrvaInstaller
