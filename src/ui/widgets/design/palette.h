#pragma once
#include <cstdint>

#include "ui/widgets/color_set.h"

// The fixed palette of the user interface (ARGB) and the shared colour sets.
namespace OrvaInstaller {

inline constexpr std::uint32_t Transparent = 0x00000000;
inline constexpr std::uint32_t BackgroundColour = 0xFFF4F6F7;
inline constexpr std::uint32_t SeparatorColour = 0xFFE0E4E7;
inline constexpr std::uint32_t DisabledTextColour = 0xFFB4BEC6;
inline constexpr std::uint32_t DimTextColour = 0xFF9398A2;
inline constexpr std::uint32_t AttentionBackgroundColour = 0xFFF2F2CE;
inline constexpr std::uint32_t AccentColour = 0xFF9BC225;
inline constexpr std::uint32_t AccentDisabledColour = 0x809BC225;
inline constexpr std::uint32_t AccentBorderColour = 0xFF74AB16;
inline constexpr std::uint32_t AccentBorderDisabledColour = 0x8074AB16;
inline constexpr std::uint32_t AccentHoverColour = 0xFF83AD00;
inline constexpr std::uint32_t AccentPressedColour = 0xFF759B00;
inline constexpr std::uint32_t AccentBorderHoverColour = 0xFF647F11;
inline constexpr std::uint32_t AttentionColour = 0xFFFF7200;
inline constexpr std::uint32_t ErrorColour = 0xFFD92C33;
inline constexpr std::uint32_t WarningColour = 0xFFFFA310;
inline constexpr std::uint32_t MeterEmptyColour = 0x192668C5;
inline constexpr std::uint32_t TextColour = 0xFF2D3138;
inline constexpr std::uint32_t SecondaryTextColour = 0xFF6C7075;
inline constexpr std::uint32_t InactiveColour = 0xFFD4DADE;
inline constexpr std::uint32_t SelectionColour = 0xFFD1DCEC;
inline constexpr std::uint32_t LineColour = 0xFFB3C4DE;
inline constexpr std::uint32_t HoverBackgroundColour = 0xFFD6E7FF;
inline constexpr std::uint32_t LinkColour = 0xFF3A67A6;
inline constexpr std::uint32_t LinkHoverColour = 0xFF599EFF;
inline constexpr std::uint32_t IconButtonTextColour = 0xFF6181A9;
inline constexpr std::uint32_t TitleAreaColour = 0xFF00204D;
inline constexpr std::uint32_t TitleAreaHighlightColour = 0xFF556FB0;
inline constexpr std::uint32_t ScrollBarColour = 0x8000204D;
inline constexpr std::uint32_t OverlayColour = 0x8000204D;
inline constexpr std::uint32_t White = 0xFFFFFFFF;
inline constexpr std::uint32_t ButtonColour = 0xFF326BAF;
inline constexpr std::uint32_t ButtonHoverColour = 0xFFC7E1F9;
inline constexpr std::uint32_t ButtonPressedColour = 0xFF9ACAEF;
inline constexpr std::uint32_t ButtonDisabledColour = 0x55326BAF;

inline constexpr std::uint32_t DialogBackgroundColour = White;
extern const WTLWidgets::ColorSet TransparentColorSet;
extern const WTLWidgets::ColorSet IconButtonTextColorSet;

// The coloured button styles: background, border and caption sets and the
// border width.
struct ButtonStyle {
  WTLWidgets::ColorSet background;
  WTLWidgets::ColorSet border;
  WTLWidgets::ColorSet caption;
  std::int32_t borderWidth;
};
extern const ButtonStyle StandardButtonStyle;
extern const ButtonStyle DefaultButtonStyle;
extern const ButtonStyle AlternateButtonStyle;

// Font families: "Segoe UI Light" and "Segoe UI" on Windows 6.0 and later,
// "Tahoma" for both before (or when the version cannot be read).
struct FontFamilies {
  const wchar_t* LightFontFamily;
  const wchar_t* FontFamily;
};
FontFamilies SelectFontFamilies(bool windowsSixOrLater);
// The process-wide choice from the machine's version, made on first use.
const FontFamilies& GetFontFamilies();

}  // namespace OrvaInstaller
