#pragma once
#include <cstdint>
#include <string>

#include "ui/widgets/label.h"
#include "ui/widgets/packers.h"

namespace WTLWidgets {

// A status line: a state icon, a gap and a text wrapped to the rest of the
// parent's width, the icon centred against a text taller than it. Starts in
// the invalid look; only the icon changes afterwards. The parent must have
// its width before the label is made.
class ValidationLabel : public ObjectHorizontalPacker {
 public:
  // Image ids are "PNG_IMAGE" resources; the icon takes the valid image's
  // size scaled to the screen DPI.
  ValidationLabel(Object* parent, const std::wstring& text, std::uint32_t textColour, const std::wstring& fontFamily,
                  float fontPoints, std::int32_t spacing, std::uint32_t validImageId, std::uint32_t invalidImageId);

  void SetValid(bool valid);
  Object* GetIcon() const { return icon_; }
  Label* GetLabel() const { return label_; }

 private:
  Object* icon_;
  Label* label_;
  const Platform::Image* valid_;
  const Platform::Image* invalid_;
};

}  // namespace WTLWidgets
