/*
 * Builds an icon and a wrapped text side by side, with all sizes worked out once in the
 * constructor from the parent's width, the font and the valid image. SetValid later swaps the
 * icon's image and leaves the layout alone.
 */
#include "ui/widgets/forms/validation_label.h"

#include "ui/widgets/dpi.h"
#include "ui/widgets/image_cache.h"
#include "ui/widgets/text_measure.h"

namespace WTLWidgets {

ValidationLabel::ValidationLabel(Object* parent, const std::wstring& text, std::uint32_t textColour,
                                 const std::wstring& fontFamily, float fontPoints, std::int32_t spacing,
                                 std::uint32_t validImageId, std::uint32_t invalidImageId)
    : ObjectHorizontalPacker(parent) {
  debugName_ = L"::ValidationLabel";
  valid_ = GetImageCache().GetPng(validImageId);
  invalid_ = GetImageCache().GetPng(invalidImageId);
  const DpiPair& dpi = GetScreenDpi();
  // Both images are drawn in this size, so changing the state does not move the text.
  std::int32_t iconWidth = ScaleX(dpi, valid_->Width());
  std::int32_t iconHeight = ScaleY(dpi, valid_->Height());
  Platform::FontSpec font{fontFamily, fontPoints, Platform::FontStyleRegular};
  // The height depends on how the text wraps, so the width left beside the icon and the gap is
  // needed first.
  std::int32_t textWidth = parent->GetCurrentWidth() - iconWidth - spacing;
  std::int32_t textHeight = MeasureTextHeight(font, text, textWidth);
  // Used above and below the icon: a text 40 high and an icon 16 high give 12 each. A text no
  // taller than the icon gives 0.
  std::int32_t centring = textHeight > iconHeight ? (textHeight - iconHeight) / 2 : 0;

  auto* iconColumn = new ObjectHorizontalPacker(this);
  iconColumn->SetPadding(0, 0, centring, centring);
  iconColumn->Show();
  icon_ = new Object(iconColumn, 0);
  // The invalid look holds until the first SetValid(true).
  icon_->SetImage(kImageBackground, invalid_);
  icon_->SetWidth(iconWidth);
  icon_->SetFixedWidth(iconWidth);
  icon_->SetHeight(iconHeight);
  icon_->SetFixedHeight(iconHeight);
  icon_->Show();
  AddSpacer(spacing, 0, 0);
  label_ = new Label(this, text);
  label_->SetTextAlignment(Platform::TextAlign::Near);
  label_->SetTextColour(textColour);
  label_->SetFontFamily(fontFamily);
  label_->SetFontSize(fontPoints);
  label_->SetWidth(textWidth);
  label_->SetFixedWidth(textWidth);
  label_->Show();
  Show();
}

void ValidationLabel::SetValid(bool valid) {
  icon_->SetImage(kImageBackground, valid ? valid_ : invalid_);
  Redraw();
}

}  // namespace WTLWidgets
