#pragma once
#include <cstdint>
#include <string>

#include "platform/window/gdi.h"
#include "ui/widgets/edit/control_widget.h"

// A one-line "EDIT" control in a drawn 1-pixel frame: the widget makes the
// frame under the given parent, a field inside it and itself inside the
// field, so the caller places the frame. The field's top padding centres a
// line of the font in the box. Looks: the frame turns red in the error state;
// read-only greys field, frame and widget for good; disabled greys the field.
// Operations on the control make it on demand and do nothing without it.
// Sizes are device pixels already scaled by the caller.
namespace WTLWidgets {

inline constexpr std::uint32_t kEditFieldColour = 0xFFFFFFFF;
inline constexpr std::uint32_t kEditFieldDisabledColour = 0xFFF0F0F0;
inline constexpr std::uint32_t kEditReadOnlyColour = 0xFFF4F6F7;
inline constexpr std::uint32_t kEditFrameColour = 0xFFE0E4E7;
inline constexpr std::uint32_t kEditFrameErrorColour = 0xFFD92C33;

// A font of the family at the size in points, at the screen's DPI, as the
// edit boxes use it; the caller deletes it.
Platform::HFONT MakeEditFont(const std::wstring& family, float points);

class EditBoxWidget : public ControlWidget {
 public:
  EditBoxWidget(Object* parent, std::uint32_t controlId, std::int32_t width, std::int32_t height,
                const std::wstring& fontFamily, float fontPoints, bool password);
  ~EditBoxWidget() override;

  void SetEnabled(bool enabled) override;
  void Show() override;
  void Hide() override;
  // Enter in an edit box is the dialog's default command.
  bool HandlesEnterKey() const override { return false; }
  Platform::HWND CreateControl(Platform::HWND host) override;

  virtual std::wstring GetEditText();
  virtual void SetEditText(const std::wstring& text);
  // 0 shows the text unmasked.
  virtual void SetPasswordChar(wchar_t c);
  virtual void SetEditFont(Platform::HFONT font);
  virtual void SetErrorState(bool error);
  // There is no way back to editable.
  virtual void SetReadOnly();
  // Typed characters other than the digits 0 to 9 are refused (the control's
  // ES_NUMBER); text set by the program is taken as it is.
  void SetDigitsOnly(bool digitsOnly);

  Object* GetFrame() const { return frame_; }
  Object* GetField() const { return field_; }
  bool IsPasswordMode() const { return password_; }
  bool IsDigitsOnly() const { return digitsOnly_; }
  Platform::HFONT GetEditFont() const { return font_; }

 private:
  bool password_;
  bool digitsOnly_ = false;
  Platform::HFONT font_ = nullptr;
  Object* frame_;
  Object* field_;
};

}  // namespace WTLWidgets
