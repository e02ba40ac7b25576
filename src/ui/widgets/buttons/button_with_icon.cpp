/*
 * Builds a button from a row that holds an icon column, a gap and a text object, and paints the
 * background itself. The constructor fixes the size, measuring the caption with the row's own
 * font. After that the row is the source of state: enabling, hover and focus are copied from it to
 * the icon and the text, so the three change their look together. An override that skipped the
 * copying would leave the parts in different states.
 */
#include "ui/widgets/buttons/button_with_icon.h"

#include "ui/widgets/image_cache.h"
#include "ui/widgets/text_measure.h"

namespace WTLWidgets {

ButtonWithIcon::ButtonWithIcon(Object* parent, std::int32_t height, const ColorSet& background, const ColorSet& text,
                               std::uint32_t iconId, std::uint32_t disabledIconId, std::uint32_t commandId,
                               const std::wstring& caption, float fontPoints, const std::wstring& fontFamily,
                               std::int32_t leftPadding, std::int32_t gap, std::int32_t rightPadding)
    : ObjectHorizontalPacker(parent), background_(background), textColours_(text) {
  debugName_ = L"::ButtonWithIcon";
  SetClickMode(2);
  SetFocusMode(1);
  // The font must be set before the width is computed below, since GetFont supplies the measure
  // for the caption.
  SetFontFamily(fontFamily);
  SetFontSize(fontPoints);
  SetPadding(leftPadding, rightPadding, 0, 0);

  auto* iconColumn = new ObjectHorizontalPacker(this);
  icon_ = CreateIconObject(iconColumn, iconId);
  icon_->SetImage(kImageBackgroundDisabled, GetImageCache().GetPng(disabledIconId));
  std::int32_t iconHeight = icon_->GetFixedHeight();
  // A height of 32 and an icon of 20 leave 6 above and 6 below; an odd remainder is rounded down.
  std::int32_t centring = (height - iconHeight) / 2;
  iconColumn->SetPadding(0, 0, centring, centring);
  icon_->SetClickMode(2);
  iconColumn->Show();

  // Adds up the row from left to right: paddings of 8, a caption of 60, an icon of 16 and a gap of
  // 4 give 96.
  std::int32_t width = leftPadding + MeasureTextWidth(GetFont(), caption) + icon_->GetFixedWidth() + gap + rightPadding;
  SetWidth(width);
  SetFixedWidth(width);
  SetHeight(height);
  SetFixedHeight(height);
  SetId(commandId);
  SetClickMode(2);

  // The same gap that was counted in the width above.
  AddSpacer(gap, 0, 0);

  // Vertical stretch only, which a row ignores: the text keeps width 0 and is
  // drawn on one line from its left edge, centred in the height.
  text_ = new Object(this, 0);
  text_->SetLayoutFlags(kStretchVertical);
  text_->SetText(caption);
  text_->SetFontFamily(fontFamily);
  text_->SetFontSize(fontPoints);
  text_->SetTextColour(textColours_.normal);
  text_->SetDisabledTextColour(textColours_.disabled);
  text_->SetHoverTextColour(textColours_.hover);
  text_->SetPressedTextColour(textColours_.pressed);
  text_->Show();
  Show();
}

void ButtonWithIcon::SetEnabled(bool enabled) {
  icon_->SetEnabled(enabled);
  text_->SetEnabled(enabled);
  ObjectHorizontalPacker::SetEnabled(enabled);
}

void ButtonWithIcon::SetHover(bool hover) {
  icon_->SetHover(hover);
  text_->SetHover(hover);
  ObjectHorizontalPacker::SetHover(hover);
}

void ButtonWithIcon::Paint(Platform::Painter& painter) {
  if (IsVisibleInTree()) {
    // Filled before the base class paints, so that the background does not cover what the base
    // draws.
    painter.FillRectangle(SelectStateColor(*this, background_), {x_, y_, width_, GetContentHeight()});
  }
  ObjectHorizontalPacker::Paint(painter);
}

void ButtonWithIcon::OnMouseMove(std::int32_t x, std::int32_t y) {
  Redraw();
  ObjectHorizontalPacker::OnMouseMove(x, y);
  // IsHover is read after the base has handled the move, so the icon and the text get the state
  // that results from it. OnMouseLeave keeps the same order.
  icon_->SetHover(IsHover());
  text_->SetHover(IsHover());
}

void ButtonWithIcon::OnMouseLeave() {
  Redraw();
  ObjectHorizontalPacker::OnMouseLeave();
  icon_->SetHover(IsHover());
  text_->SetHover(IsHover());
}

void ButtonWithIcon::OnFocusGained() {
  icon_->SetFocused(true);
  text_->SetFocused(true);
  ObjectHorizontalPacker::OnFocusGained();
}

void ButtonWithIcon::OnFocusLost() {
  icon_->SetFocused(false);
  text_->SetFocused(false);
  ObjectHorizontalPacker::OnFocusLost();
}

void ButtonWithIcon::SetButtonText(const std::wstring& text) { text_->SetText(text); }

}  // namespace WTLWidgets
