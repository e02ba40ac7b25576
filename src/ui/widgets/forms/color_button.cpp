/*
 * Builds a push button from five fillers: two side bars, and between them a column of top bar,
 * text area and bottom bar. SetText is the centre of all sizing: it measures the text, fixes the
 * outer width and passes the inner width to the column's parts, and the constructor, SetMinWidth
 * and SetVisible go through it. State changes are copied to the five fillers first, since each
 * filler picks its colour from its own state, and then reach the base class and a redraw.
 */
#include "ui/widgets/forms/color_button.h"

#include <algorithm>

#include "ui/widgets/text_measure.h"

namespace WTLWidgets {

ColorButton::ColorButton(Object* parent, const std::wstring& text, std::uint32_t commandId, std::int32_t minWidth,
                         std::int32_t maxWidth, std::int32_t height, std::int32_t textPadding, float fontPoints,
                         const std::wstring& fontFamily, const ColorSet& background, const ColorSet& border,
                         const ColorSet& textColours, std::int32_t borderWidth)
    : ObjectHorizontalPacker(parent),
      minWidth_(minWidth),
      maxWidth_(maxWidth),
      textPadding_(textPadding),
      borderWidth_(borderWidth) {
  debugName_ = L"::ColorButtton";
  SetId(commandId);
  SetClickMode(2);
  SetFocusMode(1);
  SetHeight(height);
  SetFixedHeight(height);
  left_ = new ColorFiller(this, borderWidth, height, border, this);
  auto* column = new ObjectVerticalPacker(this);
  // The column's parts start with width 0; SetText, called further down, gives them their real
  // width.
  top_ = new ColorFiller(column, 0, borderWidth, border, this);
  text_ = new ColorFiller(column, 0, height - 2 * borderWidth, background, this);
  bottom_ = new ColorFiller(column, 0, borderWidth, border, this);
  right_ = new ColorFiller(this, borderWidth, height, border, this);
  // The interior is already inset by the border, so the padding is reduced by it to keep the text
  // textPadding away from the button's edge: with padding 8 and border 1, 1 + 7 = 8.
  text_->SetPadding(textPadding - borderWidth, textPadding - borderWidth, 0, 0);
  text_->SetFontFamily(fontFamily);
  text_->SetFontSize(fontPoints);
  text_->SetTextColour(textColours.normal);
  text_->SetHoverTextColour(textColours.hover);
  text_->SetPressedTextColour(textColours.pressed);
  text_->SetDisabledTextColour(textColours.disabled);
  text_->SetLineAlignment(Platform::TextAlign::Centre);
  text_->SetTextAlignment(Platform::TextAlign::Centre);
  // Must come after the fillers exist and the font is set, because it measures with text_'s font
  // and resizes three fillers.
  SetText(text);
  ForEachFiller([](ColorFiller* filler) { filler->SetClickMode(2); });
  Show();
  column->Show();
}

template <typename Call>
void ColorButton::ForEachFiller(Call call) {
  for (ColorFiller* filler : {top_, bottom_, left_, right_, text_}) call(filler);
}

void ColorButton::SetText(const std::wstring& text) {
  std::int32_t width = MeasureTextWidth(text_->GetFont(), text) + 2 * (textPadding_ + borderWidth_);
  // The order lets the maximum win even when the minimum is larger. With padding 8 and border 1, a
  // text 50 wide gives 50 + 18 = 68; a minimum of 80 raises it to 80, and the fillers in the
  // column get 78.
  width = std::min(std::max(width, minWidth_), maxWidth_);
  SetWidth(width);
  SetFixedWidth(width);
  for (ColorFiller* filler : {top_, text_, bottom_}) {
    filler->SetWidth(width - 2 * borderWidth_);
    filler->SetFixedWidth(width - 2 * borderWidth_);
  }
  text_->SetText(text);
}

void ColorButton::SetMinWidth(std::int32_t minWidth) {
  minWidth_ = minWidth;
  // A hidden button only stores the minimum, since sizing it now would give it room in the row;
  // SetVisible(true) applies it later.
  if (IsVisible()) SetText(text_->GetText());
}

std::wstring ColorButton::GetText() const { return text_->GetText(); }

void ColorButton::SetVisible(bool show) {
  if (show) {
    // Hiding set the width to 0, so it is worked out again from the text kept in text_.
    SetText(text_->GetText());
  } else {
    // A hidden button takes no room in its row.
    SetWidth(0);
    SetFixedWidth(0);
  }
  ObjectHorizontalPacker::SetVisible(show);
}

void ColorButton::SetEnabled(bool enabled) {
  ForEachFiller([enabled](ColorFiller* filler) { filler->SetEnabled(enabled); });
  ObjectHorizontalPacker::SetEnabled(enabled);
  Redraw();
}

void ColorButton::SetHover(bool hover) {
  // ColorFiller does not override SetHover, so this call does not come back to the button through
  // OnMouseMove.
  ForEachFiller([hover](ColorFiller* filler) { filler->SetHover(hover); });
  ObjectHorizontalPacker::SetHover(hover);
  Redraw();
}

void ColorButton::SetPressed(bool pressed) {
  ForEachFiller([pressed](ColorFiller* filler) { filler->SetPressed(pressed); });
  ObjectHorizontalPacker::SetPressed(pressed);
  Redraw();
}

void ColorButton::OnFocusGained() {
  ForEachFiller([](ColorFiller* filler) { filler->OnFocusGained(); });
  ObjectHorizontalPacker::OnFocusGained();
  Redraw();
}

void ColorButton::OnFocusLost() {
  ForEachFiller([](ColorFiller* filler) { filler->OnFocusLost(); });
  ObjectHorizontalPacker::OnFocusLost();
  Redraw();
}

}  // namespace WTLWidgets
