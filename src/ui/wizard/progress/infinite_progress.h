#pragma once
#include <cstdint>

#include "ui/widgets/packers.h"

// The wizard's busy animation: consecutive PNG frames played in a loop while
// the widget is visible. Showing it starts a window timer on its host window
// (the host passes WM_TIMER to the tree, which advances every visible
// animation a frame); hiding it stops the timer, so a hidden page costs no
// ticks. Showing again goes on from the current frame.
namespace OrvaInstaller {

class InfiniteProgress : public WTLWidgets::ObjectVerticalPacker {
 public:
  // The animation child is sized to the first frame at the screen DPI.
  InfiniteProgress(WTLWidgets::Object* parent, std::uint32_t firstImageId, std::uint32_t frameCount,
                   std::uintptr_t timerId, std::uint32_t intervalMs);

  // The width of the animated child, for the owner to centre it.
  std::int32_t GetAnimationWidth() const { return animationWidth_; }
  WTLWidgets::Object* GetAnimation() const { return animation_; }

  void OnShown() override;
  void OnHidden() override;

 private:
  WTLWidgets::Object* animation_;
  std::int32_t animationWidth_;
  std::uintptr_t timerId_;
  std::uint32_t intervalMs_;
};

}  // namespace OrvaInstaller
