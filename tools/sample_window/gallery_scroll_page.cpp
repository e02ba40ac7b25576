// Scroll areas at the top, scrolled half way and at the end.

#include "gallery.h"
#include "ui/widgets/design/palette.h"
#include "ui/widgets/factory/widget_factory.h"
#include "ui/widgets/scroll/scroll_area.h"

namespace SampleWindow {

using namespace WTLWidgets;
namespace Factory = OrvaInstaller::WidgetFactory;

namespace {

// A thin solid bar at the right edge.
class GalleryScrollArea : public ScrollArea {
 public:
  GalleryScrollArea(Object* parent, const OrvaInstaller::DesignSizes& sizes)
      : ScrollArea(parent, sizes.ScrollThumbMinLength), barWidth_(sizes.ScrollBarWidth) {}
  void PaintScrollBar(Platform::Painter& painter) override {
    painter.FillRectangle(OrvaInstaller::ScrollBarColour,
                          {x_ + width_ - barWidth_, y_ + GetThumbPos(), barWidth_, GetThumbLength()});
  }
  bool HitTestScrollBar(std::int32_t x, std::int32_t y) override {
    return x >= x_ + width_ - barWidth_ && y >= y_ + GetThumbPos() && y < y_ + GetThumbPos() + GetThumbLength();
  }

 private:
  std::int32_t barWidth_;
};

}  // namespace

void AddScrollGallery(Object* parent, const OrvaInstaller::DesignSizes& sizes) {
  AddCaption(parent, L"Scroll areas: at the top, half way, at the end", sizes);
  auto* row = new ObjectHorizontalPacker(parent);
  row->Show();
  std::int32_t width = ScaleX(GetScreenDpi(), 180);
  for (int place = 0; place < 3; ++place) {
    // The area's own background would scroll with its content: the frame
    // around it carries it.
    auto* frame = new ObjectVerticalPacker(row);
    frame->SetBackgroundColour(OrvaInstaller::BackgroundColour);
    frame->Show();
    auto* area = new GalleryScrollArea(frame, sizes);
    area->SetWidth(width);
    area->SetFixedWidth(width);
    area->SetFixedHeight(ScaleY(GetScreenDpi(), 160));
    area->Show();
    for (int i = 1; i <= 12; ++i) Factory::CreateLabelledCheckBox(area, L"Component " + std::to_wstring(i), 0);
    area->Arrange();
    if (place == 1) area->SetScrollPos(area->GetMaxScrollPos() / 2);
    if (place == 2) area->ScrollToEnd();
    row->AddSpacer(sizes.Spacing, 0, 0);
  }
}

}  // namespace SampleWindow
