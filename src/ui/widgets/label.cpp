/*
 * Measures a text once and keeps its width and height until the text, font or width changes, with
 * fixed sizes taking precedence over measured ones.
 */
#include "ui/widgets/label.h"

#include "ui/widgets/text_measure.h"

namespace WTLWidgets {

Label::Label(Object* parent, const std::wstring& text) : Object(parent, 0) {
  debugName_ = L"::Label";
  Object::SetText(text);
  Show();
}

std::int32_t Label::GetLayoutWidth() {
  if (GetFixedWidth() != -1) return GetFixedWidth();
  if (cachedWidth_ == -1) cachedWidth_ = MeasureTextWidth(GetFont(), GetText()) + GetPaddingLeft() + GetPaddingRight();
  return cachedWidth_;
}

std::int32_t Label::GetLayoutHeight(std::int32_t width) {
  if (GetFixedHeight() != -1) return GetFixedHeight();
  // A height measured at width 200 does not serve a call with 120: the text is wrapped again at
  // 120 less the side paddings.
  if (cachedHeight_ == -1 || cachedHeightWidth_ != width) {
    cachedHeightWidth_ = width;
    cachedHeight_ = MeasureTextHeight(GetFont(), GetText(), width - GetPaddingLeft() - GetPaddingRight()) +
                    GetPaddingTop() + GetPaddingBottom();
  }
  return cachedHeight_;
}

void Label::SetText(const std::wstring& text) {
  // Cleared before the base call, which reaches the parent through InvalidateLayout.
  cachedWidth_ = -1;
  cachedHeight_ = -1;
  Object::SetText(text);
}

void Label::SetWidth(std::int32_t width) {
  cachedHeight_ = -1;
  Object::SetWidth(width);
}

void Label::RebuildFont() {
  cachedWidth_ = -1;
  cachedHeight_ = -1;
  Object::RebuildFont();
}

}  // namespace WTLWidgets
