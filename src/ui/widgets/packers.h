#pragma once
#include "ui/widgets/object.h"

// Packers stack their visible children top to bottom or left to right,
// without gaps (gaps are spacers), caching measured sizes until the layout is
// invalidated. Content larger than the packer is not shrunk.
namespace WTLWidgets {

class PageObjectPacker : public Object {
 public:
  explicit PageObjectPacker(Object* parent);
  void InvalidateLayout() override;
  // A plain shown child of fixed size: a fixed gap, or with a stretch flag
  // and size 0, flexible space.
  virtual Object* AddSpacer(std::int32_t width, std::int32_t height, std::uint32_t layoutFlags);

 protected:
  bool layoutValid_ = false;
  std::int32_t cachedWidth_ = -1;
  std::int32_t cachedHeight_ = -1;
};

class ObjectVerticalPacker : public PageObjectPacker {
 public:
  explicit ObjectVerticalPacker(Object* parent);
  std::int32_t GetLayoutWidth() override;
  std::int32_t GetLayoutHeight(std::int32_t width) override;
  void Arrange() override;
};

class ObjectHorizontalPacker : public PageObjectPacker {
 public:
  explicit ObjectHorizontalPacker(Object* parent);
  std::int32_t GetLayoutWidth() override;
  std::int32_t GetLayoutHeight(std::int32_t width) override;
  void Arrange() override;
};

}  // namespace WTLWidgets
