/*
 * Holds two alternatives side by side in one row, an error title and a content packer, and
 * switches by showing one and hiding the other. Both are shown after construction, so the owner
 * selects one with ShowProductTitle or ShowContentArea. LayOutErrorTitle serves both the
 * constructor and a language change, because the text's height depends on its language.
 */
#include "ui/widgets/chrome/title_area.h"

#include "core/i18n/catalog.h"
#include "core/message_keys.h"
#include "ui/widgets/chrome/chrome_fonts.h"
#include "ui/widgets/dpi.h"
#include "ui/widgets/factory/widget_factory.h"
#include "ui/widgets/text_measure.h"

namespace OrvaInstaller {

using WTLWidgets::ScaleX;
using WTLWidgets::ScaleY;

TitleArea::TitleArea(WTLWidgets::Object* parent) : ObjectHorizontalPacker(parent) {
  debugName_ = L"::TitleArea";
  SetLayoutFlags(WTLWidgets::kStretchVertical);
  const WTLWidgets::DpiPair& dpi = WTLWidgets::GetScreenDpi();
  errorTitle_ = WidgetFactory::CreateFiller(this, ScaleX(dpi, 256), ScaleY(dpi, 512), TitleAreaColour);
  errorTitle_->SetTextAlignment(Platform::TextAlign::Near);
  errorTitle_->SetLineAlignment(Platform::TextAlign::Near);
  errorTitle_->SetFontFamily(TitleFontFamily());
  errorTitle_->SetFontSize(kTitleFontPoints);
  errorTitle_->SetTextColour(kTitleTextColour);
  LayOutErrorTitle();
  errorTitle_->Show();
  content_ = new WTLWidgets::ObjectHorizontalPacker(this);
  content_->SetLayoutFlags(WTLWidgets::kStretchVertical);
  content_->Show();
}

void TitleArea::LayOutErrorTitle() {
  const WTLWidgets::DpiPair& dpi = WTLWidgets::GetScreenDpi();
  const std::wstring title = Common::GetLocalizedString(Common::Msg::WizardErrorTitle);
  const Platform::FontSpec font{TitleFontFamily(), kTitleFontPoints, Platform::FontStyleRegular};
  // The text is measured at the width its side paddings leave: 256 - 64 - 24 = 168 design units.
  const std::int32_t height = WTLWidgets::MeasureTextHeight(font, title, ScaleX(dpi, 256 - 64 - 24));
  errorTitle_->SetText(title);
  // The bottom padding takes up what the text leaves. At 96 DPI a text 60 pixels high gets 488 -
  // 60 = 428, and 24 + 60 + 428 fills the 512 of the column.
  errorTitle_->SetPadding(ScaleX(dpi, 24), ScaleX(dpi, 64), ScaleY(dpi, 24), ScaleY(dpi, 512 - 24) - height);
}

void TitleArea::ShowProductTitle() {
  // Despite the method's name, the title it brings up is the error title.
  content_->Hide();
  errorTitle_->Show();
}

void TitleArea::ShowContentArea() {
  content_->Show();
  errorTitle_->Hide();
}

void TitleArea::OnLanguageChanged() {
  LayOutErrorTitle();
  Relayout();
}

}  // namespace OrvaInstaller
