#pragma once
#include <string>

#include "ui/widgets/object.h"

namespace WTLWidgets {

// A drawn text that sizes itself from its text and font. Visible from the
// start. The height is kept for the width it was measured at: asked at
// another width (a packer measuring before it hands out the final width), it
// is measured again, so the height always matches the lines drawn.
class Label : public Object {
 public:
  Label(Object* parent, const std::wstring& text);
  std::int32_t GetLayoutWidth() override;
  std::int32_t GetLayoutHeight(std::int32_t width) override;
  void SetText(const std::wstring& text) override;
  void SetWidth(std::int32_t width) override;
  void RebuildFont() override;

 private:
  std::int32_t cachedWidth_ = -1;
  std::int32_t cachedHeight_ = -1;
  std::int32_t cachedHeightWidth_ = 0;
};

}  // namespace WTLWidgets
