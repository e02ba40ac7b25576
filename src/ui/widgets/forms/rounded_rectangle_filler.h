#pragma once
#include <cstdint>

#include "ui/widgets/object.h"

namespace OrvaInstaller {

// A rectangle with rounded corners in one colour: a segment of the password
// meter. The corner size is the width and height of the corner ellipse.
class RoundedRectangleFiller : public WTLWidgets::Object {
 public:
  RoundedRectangleFiller(WTLWidgets::Object* parent, std::int32_t cornerSize, std::uint32_t colour);
  void Paint(Platform::Painter& painter) override;
  // Redraws when visible.
  virtual void SetColour(std::uint32_t colour);
  std::uint32_t GetColour() const { return colour_; }

 private:
  std::int32_t cornerSize_;
  std::uint32_t colour_;
};

}  // namespace OrvaInstaller
