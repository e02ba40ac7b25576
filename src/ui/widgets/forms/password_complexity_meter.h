#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "ui/widgets/forms/rounded_rectangle_filler.h"
#include "ui/widgets/packers.h"

namespace OrvaInstaller {

// The three-segment strength bar of a password: level 0 shows one red
// segment, 1 two orange ones, 2 three green ones; the rest are pale. Levels
// above 2 show as 2 and below 0 as 0. The parent must have its width.
class PasswordComplexityMeter : public WTLWidgets::ObjectHorizontalPacker {
 public:
  static constexpr std::array<std::uint32_t, 4> kColours = {0x192668C5, 0xFFD92C33, 0xFFFFA310, 0xFF9BC225};

  explicit PasswordComplexityMeter(WTLWidgets::Object* parent);
  // Repaints only on a change.
  void SetLevel(std::int32_t level);
  std::int32_t GetLevel() const { return level_; }
  const std::vector<RoundedRectangleFiller*>& GetSegments() const { return segments_; }

 private:
  static std::uint32_t SegmentColour(std::int32_t level, std::size_t segment);

  std::vector<RoundedRectangleFiller*> segments_;
  std::int32_t level_ = 0;
};

}  // namespace OrvaInstaller
