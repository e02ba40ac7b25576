/*
 * Builds colour sets from one, two or four values and picks one colour for a widget's current
 * state, in a fixed order because several states can hold at once.
 */
#include "ui/widgets/color_set.h"

#include "ui/widgets/object.h"

namespace WTLWidgets {

ColorSet MakeColorSet(std::uint32_t normal, std::uint32_t hover, std::uint32_t pressed, std::uint32_t disabled) {
  return {normal, hover, pressed, disabled};
}

ColorSet MakeColorSet(std::uint32_t normal, std::uint32_t hover) { return {normal, hover, normal, normal}; }

ColorSet MakeColorSet(std::uint32_t all) { return {all, all, all, all}; }

std::uint32_t SelectStateColor(const Object& object, const ColorSet& set) {
  // Tested first, so a disabled object that still has the focus gets the disabled colour.
  if (!object.IsEnabled()) return set.disabled;
  if (object.IsPressed()) return set.pressed;
  if (object.IsHover() || object.IsFocused()) return set.hover;
  return set.normal;
}

}  // namespace WTLWidgets
