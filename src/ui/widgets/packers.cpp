#include "ui/widgets/packers.h"

#include <algorithm>

namespace WTLWidgets {

PageObjectPacker::PageObjectPacker(Object* parent) : Object(parent, 0) { debugName_ = L"::PageObjectPacker"; }

void PageObjectPacker::InvalidateLayout() {
  layoutValid_ = false;
  cachedWidth_ = -1;
  cachedHeight_ = -1;
  Object::InvalidateLayout();
}

Object* PageObjectPacker::AddSpacer(std::int32_t width, std::int32_t height, std::uint32_t layoutFlags) {
  auto* spacer = new Object(this, 0);
  spacer->SetFixedWidth(width);
  spacer->SetFixedHeight(height);
  spacer->SetLayoutFlags(layoutFlags);
  spacer->Show();
  return spacer;
}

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
  cachedWidth_ = widest + GetPaddingLeft() + GetPaddingRight();
  return cachedWidth_;
}

std::int32_t ObjectVerticalPacker::GetLayoutHeight(std::int32_t) {
  if (!IsVisibleInTree()) return 0;
  if (GetFixedHeight() != -1) return GetFixedHeight();
  if (layoutValid_ && cachedHeight_ != -1) return cachedHeight_;
  std::int32_t inner = width_ - GetPaddingRight() - GetPaddingLeft();
  std::int32_t sum = 0;
  for (Object* child : GetChildren()) {
    if (child->IsVisible()) sum += child->GetLayoutHeight(inner);
  }
  cachedHeight_ = sum + GetPaddingTop() + GetPaddingBottom();
  return cachedHeight_;
}

void ObjectVerticalPacker::Arrange() {
  if (!IsVisibleInTree() || layoutValid_) return;
  std::int32_t needed = GetLayoutHeight(width_);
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
    std::int32_t h = child->GetLayoutHeight(inner);
    if (child->GetLayoutFlags() & kStretchVertical) h += spare / stretching;
    child->SetPosition(x0, cursor);
    if (child->GetCurrentWidth() <= 0) child->SetWidth(inner);
    child->SetHeight(h);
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

std::int32_t ObjectHorizontalPacker::GetLayoutHeight(std::int32_t) {
  if (!IsVisibleInTree()) return 0;
  if (GetFixedHeight() != -1) return GetFixedHeight();
  if (layoutValid_ && cachedHeight_ != -1) return cachedHeight_;
  std::int32_t tallest = 0;
  for (Object* child : GetChildren()) {
    if (child->IsVisible()) tallest = std::max(tallest, child->GetLayoutHeight(child->GetLayoutWidth()));
  }
  cachedHeight_ = tallest + GetPaddingTop() + GetPaddingBottom();
  return cachedHeight_;
}

void ObjectHorizontalPacker::Arrange() {
  if (!IsVisibleInTree() || layoutValid_) return;
  std::int32_t spare = std::max(0, width_ - GetLayoutWidth());
  std::int32_t inner = GetContentHeight() - GetPaddingBottom() - GetPaddingTop();
  std::int32_t y0 = y_ + GetPaddingTop();
  std::int32_t cursor = x_ + GetPaddingLeft();
  std::int32_t stretching = 0;
  for (Object* child : GetChildren()) {
    if (child->IsVisible() && (child->GetLayoutFlags() & kStretchHorizontal)) ++stretching;
  }
  for (Object* child : GetChildren()) {
    if (!child->IsVisible()) continue;
    std::int32_t w = child->GetLayoutWidth();
    if (child->GetLayoutFlags() & kStretchHorizontal) w += spare / stretching;
    child->SetPosition(cursor, y0);
    child->SetWidth(w);
    child->SetHeight(inner);
    child->Arrange();
    cursor += w;
  }
  layoutValid_ = true;
}

}  // namespace WTLWidgets
