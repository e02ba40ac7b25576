#include "platform/machine/machine_fold.h"

#include "platform/system/ascii_text.h"

namespace Platform {

// Upper-casing of the scripts whose names the machine meets (Latin, Greek,
// Cyrillic); other units are kept, as Windows keeps caseless ones.
wchar_t FoldUnitCase(wchar_t unit) noexcept {
  const auto c = static_cast<unsigned>(unit);
  if (c < 0x80) return UpperAscii(unit);
  if ((c >= 0xE0 && c <= 0xFE && c != 0xF7) || (c >= 0x3B1 && c <= 0x3CB && c != 0x3C2) ||
      (c >= 0x430 && c <= 0x44F))
    return static_cast<wchar_t>(c - 0x20);
  if (c == 0xFF) return static_cast<wchar_t>(0x178);
  if (c >= 0x450 && c <= 0x45F) return static_cast<wchar_t>(c - 0x50);
  // Pairs of capital (even) and small (odd) letters.
  if ((c >= 0x100 && c <= 0x12F) || (c >= 0x132 && c <= 0x137) || (c >= 0x14A && c <= 0x177) ||
      (c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF) || (c >= 0x4D0 && c <= 0x52F))
    return (c & 1) != 0 ? static_cast<wchar_t>(c - 1) : unit;
  // Pairs of capital (odd) and small (even) letters.
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E) || (c >= 0x4C1 && c <= 0x4CE))
    return (c & 1) == 0 ? static_cast<wchar_t>(c - 1) : unit;
  return unit;
}

std::wstring FoldNameCase(std::wstring_view name) {
  std::wstring folded(name);
  for (auto& unit : folded) unit = FoldUnitCase(unit);
  return folded;
}

}  // namespace Platform
