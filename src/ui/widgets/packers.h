#pragma once
#include "ui/widgets/object.h"

// Packers stack their visible children top to bottom or left to right,
// without gaps (gaps are spacers), caching measured sizes until the layout is
// invalidated. Content larger than the packer is not shrunk.
//
// A height is measured at the width asked about, each child at the width the
// packer will give it: in a column the child's own width once it has one (a
// child keeps the width it was first given), else the inner width; in a row
// the child's layout width and, if it stretches, its share of the spare
// width. So a packer measured before it is laid out (a page sizing a block it
// has not given a width yet) gets the height its children are drawn at.
namespace WTLWidgets {

class PageObjectPacker : public Object {
 public:
  explicit PageObjectPacker(Object* parent);
  void InvalidateLayout() override;
  // A plain shown child of fixed size: a fixed gap, or with a stretch flag
  // and size 0, flexible space.
  virtual Object* AddSpacer(std::int32_t width, std::int32_t height, std::uint32_t layoutFlags);

 protected:
  // The height kept for this width while the layout holds, or -1.
  std::int32_t CachedHeightAt(std::int32_t width) const;
  // Keeps the height measured at this width, and answers it.
  std::int32_t KeepHeight(std::int32_t width, std::int32_t height);

  bool layoutValid_ = false;
  std::int32_t cachedWidth_ = -1;
  std::int32_t cachedHeight_ = -1;

 private:
  std::int32_t cachedHeightWidth_ = 0;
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

 private:
  // What each stretching child gets on top of its layout width, the packer
  // being this wide.
  std::int32_t StretchShare(std::int32_t width);
};

}  // namespace WTLWidgets
