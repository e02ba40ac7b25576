/*
 * Defines the colour sets and button styles that widgets share, and picks the pair of font
 * families once per process from the Windows version. The extern declarations in the included
 * header give these const objects external linkage; without them each would be private to this
 * translation unit.
 */
#include "ui/widgets/design/palette.h"

#include "core/system/windows_version.h"

namespace OrvaInstaller {

using WTLWidgets::MakeColorSet;

const WTLWidgets::ColorSet TransparentColorSet = MakeColorSet(Transparent, Transparent, Transparent, Transparent);
const WTLWidgets::ColorSet IconButtonTextColorSet = MakeColorSet(IconButtonTextColour, LinkHoverColour);

// Filled by position: background, border, caption, then border width, so the initialisers must
// keep the struct's member order.
const ButtonStyle StandardButtonStyle = {
    MakeColorSet(Transparent, ButtonHoverColour, ButtonPressedColour, Transparent),
    MakeColorSet(ButtonColour, ButtonColour, ButtonColour, ButtonDisabledColour),
    MakeColorSet(ButtonColour, ButtonColour, ButtonColour, ButtonDisabledColour), 2};
const ButtonStyle DefaultButtonStyle = {
    MakeColorSet(AccentColour, AccentHoverColour, AccentPressedColour, AccentDisabledColour),
    MakeColorSet(AccentBorderColour, AccentBorderHoverColour, AccentBorderHoverColour, AccentBorderDisabledColour),
    MakeColorSet(White), 2};
const ButtonStyle AlternateButtonStyle = {
    MakeColorSet(Transparent, HoverBackgroundColour, SelectionColour, Transparent),
    MakeColorSet(SeparatorColour, LineColour, LineColour, SeparatorColour),
    MakeColorSet(LinkColour, LinkColour, LinkColour, DisabledTextColour), 1};

FontFamilies SelectFontFamilies(bool windowsSixOrLater) {
  if (windowsSixOrLater) return {L"Segoe UI Light", L"Segoe UI"};
  return {L"Tahoma", L"Tahoma"};
}

const FontFamilies& GetFontFamilies() {
  // The local static is initialised once even if threads race here, so the returned reference
  // stays valid until exit.
  static const FontFamilies families =
      SelectFontFamilies(EnterpriseInstaller::WindowsDiscovering::IsVersionOrGreater({6, 0, 0, -1}));
  return families;
}

}  // namespace OrvaInstaller
