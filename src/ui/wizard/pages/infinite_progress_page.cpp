/*
 * Builds a complete waiting page in its constructor: window buttons, an animation in a padded box,
 * and a centred text below. Nothing has to be filled in later, and the caller's one choice besides
 * the text is whether the close button works.
 */
#include "ui/wizard/pages/infinite_progress_page.h"

#include "ui/widgets/chrome/window_buttons.h"
#include "ui/widgets/design/palette.h"
#include "ui/widgets/dpi.h"
#include "ui/widgets/factory/widget_factory.h"
#include "ui/wizard/progress/infinite_progress.h"

namespace OrvaInstaller {

namespace {

constexpr std::uint32_t kFirstFrameImage = 1831;
constexpr std::uint32_t kFrameCount = 72;
constexpr std::uintptr_t kAnimationTimer = 1000;
constexpr std::uint32_t kFrameMilliseconds = 25;

}  // namespace

PageInfiniteProgress::PageInfiniteProgress(WTLWidgets::Object* parent, const std::wstring& text,
                                           CloseButton closeButton)
    : WizardPage(parent) {
  const WTLWidgets::DpiPair& dpi = WTLWidgets::GetScreenDpi();
  SetBackgroundColour(White);
  auto* buttons = new WindowButtons(this);
  buttons->Show();
  buttons->SetEnabled(closeButton == CloseButton::kLive);
  auto* box = new WTLWidgets::ObjectVerticalPacker(this);
  box->Show();
  auto* progress = new InfiniteProgress(box, kFirstFrameImage, kFrameCount, kAnimationTimer, kFrameMilliseconds);
  progress->Show();
  // Centres the animation by equal padding on both sides, so the animation must exist before its
  // width can be asked. With a page 512 wide and an animation 112 wide, each side gets (512 - 112)
  // / 2 = 200.
  const std::int32_t side = (GetCurrentWidth() - progress->GetAnimationWidth()) / 2;
  box->SetPadding(side, side, WTLWidgets::ScaleY(dpi, 208), WTLWidgets::ScaleY(dpi, 16));
  WTLWidgets::Label* label = WidgetFactory::CreateLabel(this, text);
  label->SetTextAlignment(Platform::TextAlign::Centre);
  label->Show();
}

}  // namespace OrvaInstaller
