/*
 * Builds a row of two image buttons behind a stretching spacer. The row's enabled state is
 * redirected to the close button, so SetEnabled and IsEnabled both speak for that button alone.
 */
#include "ui/widgets/chrome/window_buttons.h"

#include "ui/widgets/dpi.h"
#include "ui/widgets/image_cache.h"

namespace OrvaInstaller {

namespace {

WTLWidgets::Object* MakeButton(WTLWidgets::Object* parent, std::uint32_t command, std::uint32_t firstImage) {
  const WTLWidgets::DpiPair& dpi = WTLWidgets::GetScreenDpi();
  auto* button = new WTLWidgets::Object(parent);
  button->SetFixedWidth(WTLWidgets::ScaleX(dpi, 32));
  button->SetFixedHeight(WTLWidgets::ScaleY(dpi, 32));
  WTLWidgets::ImageCache& images = WTLWidgets::GetImageCache();
  // The three images must have consecutive ids in the order normal, hover, pressed: 1936 gives
  // 1936, 1937 and 1938.
  button->SetImage(WTLWidgets::kImageBackground, images.GetPng(firstImage));
  button->SetImage(WTLWidgets::kImageBackgroundHover, images.GetPng(firstImage + 1));
  button->SetImage(WTLWidgets::kImageBackgroundPressed, images.GetPng(firstImage + 2));
  button->SetClickMode(2);
  button->SetId(command);
  button->Show();
  return button;
}

}  // namespace

WindowButtons::WindowButtons(WTLWidgets::Object* parent) : ObjectHorizontalPacker(parent) {
  debugName_ = L"::WindowButtons";
  AddSpacer(0, 0, WTLWidgets::kStretchHorizontal);
  minimise_ = MakeButton(this, kMinimiseCommand, 1936);
  close_ = MakeButton(this, kCloseCommand, 1940);
  // The close button alone gets a disabled image, since it is the one SetEnabled can disable.
  close_->SetImage(WTLWidgets::kImageBackgroundDisabled, WTLWidgets::GetImageCache().GetPng(1943));
}

void WindowButtons::SetEnabled(bool enabled) {
  // Before the close button exists there is nothing to switch, and the call has no effect.
  if (!close_) return;
  close_->SetEnabled(enabled);
  close_->Redraw();
}

bool WindowButtons::IsEnabled() const {
  // Asked by the tree while the row is still being built.
  return close_ ? close_->IsEnabled() : ObjectHorizontalPacker::IsEnabled();
}

}  // namespace OrvaInstaller
