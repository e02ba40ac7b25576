/*
 * Pins the design values of the widgets: lengths scaled by DPI, palette colours, colour sets and
 * font families. Most tests compare plain results of functions and constants; the state colour
 * test alone builds an Object, without a parent, and changes its flags step by step. No window or
 * message loop is needed.
 */
#include <gtest/gtest.h>

#include "ui/widgets/color_set.h"
#include "ui/widgets/design/design_sizes.h"
#include "ui/widgets/design/palette.h"
#include "ui/widgets/dpi.h"
#include "ui/widgets/object.h"

namespace {
using namespace WTLWidgets;
using namespace OrvaInstaller;

// A length is multiplied by dpi / 96 and rounded: 10 at 120 is 12.5 and gives 13, where rounding
// halves to even would give 12. -5 at 120 is -6.25 and gives -6. The other axis stays at 96, so a
// function that read the wrong one would return most values unscaled.
TEST(DpiTest, ScalingRoundsHalvesAwayFromZero) {
  struct Case { std::int32_t dpi, value, expected; };
  const Case cases[] = {{96, 5, 5}, {120, 5, 6}, {120, 10, 13}, {144, 10, 15}, {144, 1, 2},
                        {120, 6, 8}, {144, 13, 20}, {120, -5, -6}, {144, 0, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(ScaleX({c.dpi, 96}, c.value), c.expected) << c.dpi << " " << c.value;
    EXPECT_EQ(ScaleY({96, c.dpi}, c.value), c.expected) << c.dpi << " " << c.value;
  }
}

TEST(DpiTest, DesignSizesFollowTheTablesAt96And120And144) {
  DesignSizes at96 = MakeDesignSizes({96, 96});
  EXPECT_EQ(at96.WizardWidth, 768);
  EXPECT_EQ(at96.WizardHeight, 512);
  DesignSizes at120 = MakeDesignSizes({120, 120});
  // The pointer to member lets one loop check every row at both resolutions. Small lengths show
  // the rounding best: a thickness of 1 is 1.25 at 120 and stays 1, but is 1.5 at 144 and becomes
  // 2.
  struct Case { const char* name; std::int32_t DesignSizes::*size; std::int32_t at120, at144; };
  const Case cases[] = {
      {"WizardWidth", &DesignSizes::WizardWidth, 960, 1152},
      {"WizardHeight", &DesignSizes::WizardHeight, 640, 768},
      {"PageMargin", &DesignSizes::PageMargin, 30, 36},
      {"ShadowWidth", &DesignSizes::ShadowWidth, 6, 8},
      {"CaptionGap", &DesignSizes::CaptionGap, 8, 9},
      {"ErrorTextTopMargin", &DesignSizes::ErrorTextTopMargin, 16, 20},
      {"IssueIconPadding", &DesignSizes::IssueIconPadding, 26, 32},
      {"SeparatorThickness", &DesignSizes::SeparatorThickness, 3, 3},
      {"ThinSeparatorThickness", &DesignSizes::ThinSeparatorThickness, 1, 2},
  };
  DesignSizes at144 = MakeDesignSizes({144, 144});
  for (const auto& c : cases) {
    EXPECT_EQ(at120.*c.size, c.at120) << c.name;
    EXPECT_EQ(at144.*c.size, c.at144) << c.name;
  }
}

TEST(DpiTest, EachSizeFollowsItsOwnAxis) {
  // Only the vertical DPI is doubled, so a size that follows it doubles (WizardHeight 512 to 1024)
  // and one that follows the horizontal DPI keeps its value at 96.
  DesignSizes mixed = MakeDesignSizes({96, 192});
  // Vertical axis.
  EXPECT_EQ(mixed.WizardHeight, 1024);
  EXPECT_EQ(mixed.InstallButtonHeight, 128);
  EXPECT_EQ(mixed.LargeButtonHeight, 96);
  EXPECT_EQ(mixed.ButtonHeight, 64);
  EXPECT_EQ(mixed.ButtonTextPadding, 16);
  EXPECT_EQ(mixed.WindowButtonHeight, 64);
  // Horizontal axis, also for lengths used vertically.
  EXPECT_EQ(mixed.WizardWidth, 768);
  EXPECT_EQ(mixed.DialogTitleHeight, 56);
  EXPECT_EQ(mixed.EditBoxHeight, 32);
  EXPECT_EQ(mixed.ButtonBarHeight, 64);
  EXPECT_EQ(mixed.IconButtonHeight, 32);
}

TEST(PaletteTest, OnlyTheTranslucentColoursLackFullAlpha) {
  // The top byte of a colour is its alpha: 0x55 is 85 of 255, a third, and 0x80 about half.
  EXPECT_EQ(ButtonDisabledColour >> 24, 0x55u);
  EXPECT_EQ(AccentDisabledColour >> 24, 0x80u);
  EXPECT_EQ(AccentBorderDisabledColour >> 24, 0x80u);
  EXPECT_EQ(MeterEmptyColour >> 24, 0x19u);
  EXPECT_EQ(ScrollBarColour, OverlayColour);
  EXPECT_EQ(DialogBackgroundColour, White);
  for (std::uint32_t c : {BackgroundColour, TextColour, AccentColour, LinkColour, TitleAreaColour, ButtonColour}) {
    EXPECT_EQ(c >> 24, 0xFFu);
  }
}

TEST(PaletteTest, ColourSetsAndButtonStyles) {
  // The order is normal, hover, pressed, disabled. A second argument changes hover alone; the
  // other three take the first.
  EXPECT_EQ(MakeColorSet(1, 2), (ColorSet{1, 2, 1, 1}));
  EXPECT_EQ(MakeColorSet(7), (ColorSet{7, 7, 7, 7}));
  EXPECT_EQ(IconButtonTextColorSet, (ColorSet{IconButtonTextColour, LinkHoverColour, IconButtonTextColour, IconButtonTextColour}));
  EXPECT_EQ(TransparentColorSet, MakeColorSet(Transparent));
  EXPECT_EQ(DefaultButtonStyle.border.pressed, AccentBorderHoverColour);
  EXPECT_EQ(AlternateButtonStyle.caption.disabled, DisabledTextColour);
  EXPECT_EQ(AlternateButtonStyle.borderWidth, 1);
  EXPECT_EQ(StandardButtonStyle.caption, StandardButtonStyle.border);
}

// From hover on, the flags pile up: hover is still set when pressed is added, and both are when
// the object is disabled. Each step thus proves that the new state outranks the earlier ones.
// Focus is cleared first so that hover is tested by itself.
TEST(PaletteTest, StateColourPrefersDisabledThenPressedThenHover) {
  Object object(nullptr);
  const ColorSet set{1, 2, 3, 4};
  EXPECT_EQ(SelectStateColor(object, set), 1u);
  object.SetFocused(true);
  EXPECT_EQ(SelectStateColor(object, set), 2u);
  object.SetFocused(false);
  object.SetHover(true);
  EXPECT_EQ(SelectStateColor(object, set), 2u);
  object.SetPressed(true);
  EXPECT_EQ(SelectStateColor(object, set), 3u);
  object.SetEnabled(false);
  EXPECT_EQ(SelectStateColor(object, set), 4u);
}

TEST(PaletteTest, FontFamiliesNeverMixSegoeAndTahoma) {
  // The flag picks both names together; the comparison is of the text, not of the pointers.
  FontFamilies modern = SelectFontFamilies(true);
  EXPECT_STREQ(modern.LightFontFamily, L"Segoe UI Light");
  EXPECT_STREQ(modern.FontFamily, L"Segoe UI");
  FontFamilies old = SelectFontFamilies(false);
  EXPECT_STREQ(old.LightFontFamily, L"Tahoma");
  EXPECT_STREQ(old.FontFamily, L"Tahoma");
}

}  // namespace
