/*
 * Ties a window timer to the visibility of a packer that holds one animation. Start and stop use
 * the same host window and timer id, so the id must not clash with another timer of that window.
 */
#include "ui/wizard/progress/infinite_progress.h"

#include "platform/window/message_loop.h"
#include "ui/widgets/image_cache.h"

namespace OrvaInstaller {

// animation_ is declared before animationWidth_, so the child already exists when its width is
// read.
InfiniteProgress::InfiniteProgress(WTLWidgets::Object* parent, std::uint32_t firstImageId, std::uint32_t frameCount,
                                   std::uintptr_t timerId, std::uint32_t intervalMs)
    : ObjectVerticalPacker(parent),
      animation_(WTLWidgets::CreateAnimationObject(this, firstImageId, frameCount)),
      animationWidth_(animation_->GetFixedWidth()),
      timerId_(timerId),
      intervalMs_(intervalMs) {
  debugName_ = L"::InfiniteProgress";
}

void InfiniteProgress::OnShown() {
  ObjectVerticalPacker::OnShown();
  Platform::SetTimer(GetHostWindow(), timerId_, intervalMs_);
}

void InfiniteProgress::OnHidden() {
  ObjectVerticalPacker::OnHidden();
  Platform::KillTimer(GetHostWindow(), timerId_);
}

}  // namespace OrvaInstaller
