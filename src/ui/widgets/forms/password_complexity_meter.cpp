/*
 * Shows a password's strength as a row of rounded segments, made once in the constructor and
 * afterwards only recoloured. SegmentColour decides each colour from the level and the segment's
 * index.
 */
#include "ui/widgets/forms/password_complexity_meter.h"

#include <algorithm>

#include "ui/widgets/dpi.h"

namespace OrvaInstaller {

namespace {
constexpr std::int32_t kSegmentHeight = 4;  // pixels, not scaled
constexpr std::int32_t kCornerSize = 2;
}  // namespace

std::uint32_t PasswordComplexityMeter::SegmentColour(std::int32_t level, std::size_t segment) {
  // Only the table's levels are ever read.
  level = std::clamp(level, 0, static_cast<std::int32_t>(kColours.size()) - 2);
  // Segments up to the level share its colour, the rest take the pale one. Level 1: segments 0 and
  // 1 get kColours[2], segment 2 gets kColours[0].
  return level < static_cast<std::int32_t>(segment) ? kColours[0] : kColours[level + 1];
}

PasswordComplexityMeter::PasswordComplexityMeter(WTLWidgets::Object* parent) : ObjectHorizontalPacker(parent) {
  const std::int32_t n = kColours.size();
  std::int32_t gap = WTLWidgets::ScreenX(8);
  // With four colours there are three segments and two gaps between them: a parent 320 wide
  // without padding and a gap of 8 give (320 - 16) / 3 = 101.
  std::int32_t width = (parent->GetCurrentWidth() - (n - 2) * gap - parent->GetHorizontalPadding()) / (n - 1);
  for (std::int32_t i = 0; i < n - 1; ++i) {
    auto* segment = new RoundedRectangleFiller(this, kCornerSize, SegmentColour(level_, i));
    segment->SetWidth(width);
    segment->SetFixedWidth(width);
    segment->SetHeight(kSegmentHeight);
    segment->SetFixedHeight(kSegmentHeight);
    segment->Show();
    AddSpacer(gap, 0, 0);
    segments_.push_back(segment);
  }
}

void PasswordComplexityMeter::SetLevel(std::int32_t level) {
  if (level == level_) return;
  // Kept as given; only SegmentColour clamps it.
  level_ = level;
  for (std::size_t i = 0; i < segments_.size(); ++i) segments_[i]->SetColour(SegmentColour(level, i));
}

}  // namespace OrvaInstaller
