/*
 * Lays out children in columns and rows in two steps: measuring, which asks the children for their
 * sizes, and arranging, which places them and recurses into them. Arrange needs the packer's own
 * position and size to be set beforehand. It marks the layout valid, and from then on measured
 * sizes are answered from the cache and further Arrange calls return at once. After a change,
 * InvalidateLayout must therefore run before Arrange has an effect again.
 */
#include "ui/widgets/packers.h"

#include <algorithm>

namespace WTLWidgets {

PageObjectPacker::PageObjectPacker(Object* parent) : Object(parent, 0) { debugName_ = L"::PageObjectPacker"; }

void PageObjectPacker::InvalidateLayout() {
  layoutValid_ = false;
  // Unknown is -1 because 0 is a real size: a packer with no visible children and no padding
  // measures 0.
  cachedWidth_ = -1;
  cachedHeight_ = -1;
  Object::InvalidateLayout();
}

Object* PageObjectPacker::AddSpacer(std::int32_t width, std::int32_t height, std::uint32_t layoutFlags) {
  auto* spacer = new Object(this, 0);
  spacer->SetFixedWidth(width);
  spacer->SetFixedHeight(height);
  spacer->SetLayoutFlags(layoutFlags);
  // Needed because the packers skip hidden children, and the spacer would take no room.
  spacer->Show();
  return spacer;
}

std::int32_t PageObjectPacker::CachedHeightAt(std::int32_t width) const {
  // The width must match exactly: a height kept for 300 is not used for 200, where text could wrap
  // differently.
  return layoutValid_ && cachedHeight_ != -1 && cachedHeightWidth_ == width ? cachedHeight_ : -1;
}

std::int32_t PageObjectPacker::KeepHeight(std::int32_t width, std::int32_t height) {
  // One width is remembered at a time, so measuring at another replaces it.
  cachedHeightWidth_ = width;
  cachedHeight_ = height;
  return height;
}

namespace {
// A child keeps the width a column first gave it; one without gets the
// column's inner width.
std::int32_t WidthInColumn(const Object& child, std::int32_t inner) {
  return child.GetCurrentWidth() > 0 ? child.GetCurrentWidth() : inner;
}
}  // namespace

ObjectVerticalPacker::ObjectVerticalPacker(Object* parent) : PageObjectPacker(parent) {
  debugName_ = L"::ObjectVerticalPacker";
}

std::int32_t ObjectVerticalPacker::GetLayoutWidth() {
  if (!IsVisibleInTree()) return 0;
  if (GetFixedWidth() != -1) return GetFixedWidth();
  if (layoutValid_ && cachedWidth_ != -1) return cachedWidth_;
  std::int32_t widest = 0;
  for (Object* child : GetChildren()) {
    if (child->IsVisible()) widest = std::max(widest, child->GetLayoutWidth());
  }
  // Children 40 and 60 wide with padding of 5 on both sides give 70.
  cachedWidth_ = widest + GetPaddingLeft() + GetPaddingRight();
  return cachedWidth_;
}

std::int32_t ObjectVerticalPacker::GetLayoutHeight(std::int32_t width) {
  if (!IsVisibleInTree()) return 0;
  if (GetFixedHeight() != -1) return GetFixedHeight();
  if (std::int32_t kept = CachedHeightAt(width); kept != -1) return kept;
  // A width of 200 with 10 of padding on both sides leaves 180 for children that have no width
  // yet.
  std::int32_t inner = width - GetPaddingRight() - GetPaddingLeft();
  std::int32_t sum = 0;
  for (Object* child : GetChildren()) {
    if (child->IsVisible()) sum += child->GetLayoutHeight(WidthInColumn(*child, inner));
  }
  return KeepHeight(width, sum + GetPaddingTop() + GetPaddingBottom());
}

void ObjectVerticalPacker::Arrange() {
  if (!IsVisibleInTree() || layoutValid_) return;
  std::int32_t needed = GetLayoutHeight(width_);
  // Clamped at 0, so children taller than the packer run past its bottom instead of being
  // squeezed.
  std::int32_t spare = std::max(0, GetContentHeight() - needed);
  std::int32_t inner = width_ - GetPaddingRight() - GetPaddingLeft();
  std::int32_t x0 = x_ + GetPaddingLeft();
  std::int32_t cursor = y_ + GetPaddingTop();
  std::int32_t stretching = 0;
  for (Object* child : GetChildren()) {
    if (child->IsVisible() && (child->GetLayoutFlags() & kStretchVertical)) ++stretching;
  }
  for (Object* child : GetChildren()) {
    if (!child->IsVisible()) continue;
    std::int32_t w = WidthInColumn(*child, inner);
    std::int32_t h = child->GetLayoutHeight(w);
    // The division is reached only for a child counted above, so the divisor is at least 1. The
    // remainder is dropped: 100 spare among three gives 33 each and leaves 1 at the bottom.
    if (child->GetLayoutFlags() & kStretchVertical) h += spare / stretching;
    child->SetPosition(x0, cursor);
    if (child->GetCurrentWidth() <= 0) child->SetWidth(w);
    child->SetHeight(h);
    // Comes after position and size are set, because a nested packer arranges its own children
    // from them.
    child->Arrange();
    cursor += h;
  }
  layoutValid_ = true;
}

ObjectHorizontalPacker::ObjectHorizontalPacker(Object* parent) : PageObjectPacker(parent) {
  debugName_ = L"::ObjectHorizontalPacker";
}

std::int32_t ObjectHorizontalPacker::GetLayoutWidth() {
  if (!IsVisibleInTree()) return 0;
  if (GetFixedWidth() != -1) return GetFixedWidth();
  if (layoutValid_ && cachedWidth_ != -1) return cachedWidth_;
  std::int32_t sum = 0;
  for (Object* child : GetChildren()) {
    if (child->IsVisible()) sum += child->GetLayoutWidth();
  }
  cachedWidth_ = sum + GetPaddingLeft() + GetPaddingRight();
  return cachedWidth_;
}

std::int32_t ObjectHorizontalPacker::StretchShare(std::int32_t width) {
  std::int32_t stretching = 0;
  for (Object* child : GetChildren()) {
    if (child->IsVisible() && (child->GetLayoutFlags() & kStretchHorizontal)) ++stretching;
  }
  // GetLayoutWidth counts stretching children without their share, so the difference is the free
  // room: 500 wide with 385 needed leaves 115, or 57 for each of two. A row that is too narrow
  // gives 0.
  return stretching == 0 ? 0 : std::max(0, width - GetLayoutWidth()) / stretching;
}

std::int32_t ObjectHorizontalPacker::GetLayoutHeight(std::int32_t width) {
  if (!IsVisibleInTree()) return 0;
  if (GetFixedHeight() != -1) return GetFixedHeight();
  if (std::int32_t kept = CachedHeightAt(width); kept != -1) return kept;
  std::int32_t share = StretchShare(width);
  std::int32_t tallest = 0;
  for (Object* child : GetChildren()) {
    if (!child->IsVisible()) continue;
    std::int32_t w = child->GetLayoutWidth();
    // The width must be worked out as in Arrange, or the height would be measured for a width the
    // child is not drawn at.
    if (child->GetLayoutFlags() & kStretchHorizontal) w += share;
    tallest = std::max(tallest, child->GetLayoutHeight(w));
  }
  return KeepHeight(width, tallest + GetPaddingTop() + GetPaddingBottom());
}

void ObjectHorizontalPacker::Arrange() {
  if (!IsVisibleInTree() || layoutValid_) return;
  std::int32_t share = StretchShare(width_);
  std::int32_t inner = GetContentHeight() - GetPaddingBottom() - GetPaddingTop();
  std::int32_t y0 = y_ + GetPaddingTop();
  std::int32_t cursor = x_ + GetPaddingLeft();
  for (Object* child : GetChildren()) {
    if (!child->IsVisible()) continue;
    std::int32_t w = child->GetLayoutWidth();
    if (child->GetLayoutFlags() & kStretchHorizontal) w += share;
    child->SetPosition(cursor, y0);
    child->SetWidth(w);
    // Children in a row fill its inner height whatever they measured themselves, so no vertical
    // stretch flag is consulted.
    child->SetHeight(inner);
    child->Arrange();
    cursor += w;
  }
  // Set only after a full pass. A hidden packer returns before this and is still due for arranging
  // when it is shown.
  layoutValid_ = true;
}

}  // namespace WTLWidgets
