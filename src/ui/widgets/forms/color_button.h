#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "ui/widgets/color_set.h"
#include "ui/widgets/forms/color_filler.h"
#include "ui/widgets/packers.h"

namespace WTLWidgets {

// The flat coloured push button: a border of width B in the border colours
// around an interior in the background colours, the text centred in it; every
// part follows the button's state (hover or focus, press, disabled). Its
// width follows its text: measured width + 2(P + B), raised to the minimum
// and then lowered to the maximum (the maximum wins); 0 while hidden.
class ColorButton : public ObjectHorizontalPacker {
 public:
  ColorButton(Object* parent, const std::wstring& text, std::uint32_t commandId, std::int32_t minWidth,
              std::int32_t maxWidth, std::int32_t height, std::int32_t textPadding, float fontPoints,
              const std::wstring& fontFamily, const ColorSet& background, const ColorSet& border,
              const ColorSet& textColours, std::int32_t borderWidth);

  void SetVisible(bool show) override;
  void SetEnabled(bool enabled) override;
  void SetHover(bool hover) override;
  void SetPressed(bool pressed) override;
  void SetText(const std::wstring& text) override;
  std::wstring GetText() const override;
  void OnFocusGained() override;
  void OnFocusLost() override;
  // Sizes the button again with a new minimum, so a row of buttons can share
  // the widest one's width (the maximum still wins).
  void SetMinWidth(std::int32_t minWidth);

 private:
  template <typename Call>
  void ForEachFiller(Call call);

  ColorFiller* top_;
  ColorFiller* bottom_;
  ColorFiller* left_;
  ColorFiller* right_;
  ColorFiller* text_;
  std::int32_t minWidth_;
  std::int32_t maxWidth_;
  std::int32_t textPadding_;
  std::int32_t borderWidth_;
};

}  // namespace WTLWidgets
