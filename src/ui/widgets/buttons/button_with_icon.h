#pragma once
#include <cstdint>
#include <string>

#include "ui/widgets/color_set.h"
#include "ui/widgets/packers.h"

namespace WTLWidgets {

// An icon and a one-line text on a background that follows the button's
// state. Icon and text show their hover look while the whole button is
// hovered or focused. Its width is fixed from the text at construction.
class ButtonWithIcon : public ObjectHorizontalPacker {
 public:
  // Image ids are "PNG_IMAGE" resources; the icon is centred vertically (an
  // icon taller than the button is not supported).
  ButtonWithIcon(Object* parent, std::int32_t height, const ColorSet& background, const ColorSet& text,
                 std::uint32_t iconId, std::uint32_t disabledIconId, std::uint32_t commandId,
                 const std::wstring& caption, float fontPoints, const std::wstring& fontFamily,
                 std::int32_t leftPadding, std::int32_t gap, std::int32_t rightPadding);

  void SetEnabled(bool enabled) override;
  void SetHover(bool hover) override;
  void Paint(Platform::Painter& painter) override;
  void OnMouseMove(std::int32_t x, std::int32_t y) override;
  void OnMouseLeave() override;
  void OnFocusGained() override;
  void OnFocusLost() override;

  // The width stays as it is.
  virtual void SetButtonText(const std::wstring& text);

  Object* GetIcon() const { return icon_; }
  Object* GetTextObject() const { return text_; }

 private:
  ColorSet background_;
  ColorSet textColours_;
  Object* icon_;
  Object* text_;
};

}  // namespace WTLWidgets
