#pragma once
#include <cstdint>

#include "ui/widgets/packers.h"
#include "ui/wizard/progress/infinite_progress.h"

// The busy row of the security pages and the connection-failed dialog: the
// endless animation (32 frames from image 1955, 50 ms each, on the given
// window timer) and "Connecting..." 16 to its right. Made hidden; showing it
// starts the animation's timer, hiding it stops it.
namespace OrvaInstaller {

class ConnectingRow : public WTLWidgets::ObjectHorizontalPacker {
 public:
  // `labelWidth` in pixels.
  ConnectingRow(WTLWidgets::Object* parent, std::uintptr_t timerId, std::int32_t labelWidth);

  InfiniteProgress* GetAnimation() const { return animation_; }

 private:
  InfiniteProgress* animation_ = nullptr;
};

}  // namespace OrvaInstaller
