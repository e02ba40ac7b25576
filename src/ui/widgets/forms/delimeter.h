#pragma once
#include "ui/widgets/object.h"

namespace OrvaInstaller {

// The line between two blocks of the installation summary: 512 x 1 design
// pixels, grey, or orange next to a block with an error.
class Delimeter : public WTLWidgets::Object {
 public:
  static constexpr std::uint32_t kNormalColour = 0xFFD4DADE;
  static constexpr std::uint32_t kErrorColour = 0xFFFF7200;

  explicit Delimeter(WTLWidgets::Object* parent);
  void SetErrorColour();
};

}  // namespace OrvaInstaller
