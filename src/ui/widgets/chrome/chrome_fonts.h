#pragma once
#include "ui/widgets/design/palette.h"

// The two families of the wizard's frame: the title font (the light family)
// and the text font, chosen once per process by the Windows version.
namespace OrvaInstaller {

inline const wchar_t* TitleFontFamily() { return GetFontFamilies().LightFontFamily; }
inline const wchar_t* TextFontFamily() { return GetFontFamilies().FontFamily; }
inline constexpr float kTitleFontPoints = 22;
inline constexpr std::uint32_t kTitleTextColour = 0xFFF4F6F7;

}  // namespace OrvaInstaller
