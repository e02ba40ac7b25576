#pragma once
#include <cstdint>

namespace WTLWidgets {

class Object;

// The colours of a widget's four states.
struct ColorSet {
  std::uint32_t normal = 0;
  std::uint32_t hover = 0;  // hover or focused
  std::uint32_t pressed = 0;
  std::uint32_t disabled = 0;
  bool operator==(const ColorSet&) const = default;
};

ColorSet MakeColorSet(std::uint32_t normal, std::uint32_t hover, std::uint32_t pressed, std::uint32_t disabled);
// Pressed and disabled take the normal colour.
ColorSet MakeColorSet(std::uint32_t normal, std::uint32_t hover);
ColorSet MakeColorSet(std::uint32_t all);

// Disabled, else pressed, else hover (hovered or focused), else normal.
std::uint32_t SelectStateColor(const Object& object, const ColorSet& set);

}  // namespace WTLWidgets
