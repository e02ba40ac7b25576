#pragma once
#include <string>

#include "ui/widgets/edit/edit_box_widget.h"

// An edit box that shows a grey hint while it is empty and not being edited.
// It holds its value itself while it is not edited, so the hint never counts
// as text. The host calls OnSetFocus and OnKillFocus on the control's
// EN_SETFOCUS and EN_KILLFOCUS, ApplyTextColour with the device context of
// its WM_CTLCOLOREDIT, and RefreshDisplay once the control exists and the
// layout is done. In password mode the value is masked with '*' and the hint
// is readable. A hint too long for the box at the box's font size is shown in
// the largest smaller size (half-point steps) at which it fits, so it is
// never cut; the value keeps the box's size.
namespace WTLWidgets {

inline constexpr Platform::COLORREF kHintValueTextColour = Platform::RGB(45, 49, 56);
inline constexpr Platform::COLORREF kHintTextColour = Platform::RGB(180, 190, 198);

class HintEditBoxWidget : public EditBoxWidget {
 public:
  HintEditBoxWidget(const std::wstring& hint, Object* parent, std::uint32_t controlId, std::int32_t width,
                    std::int32_t height, const std::wstring& fontFamily, float fontPoints, bool password);
  ~HintEditBoxWidget() override;

  // The control's text while editing, else the value.
  std::wstring GetEditText() override;
  void SetEditText(const std::wstring& text) override;

  virtual void RefreshDisplay();
  virtual void OnSetFocus();
  virtual void OnKillFocus();
  // The previous text colour of the context.
  virtual Platform::COLORREF ApplyTextColour(Platform::HDC context);
  virtual void ShowValue();
  virtual void ShowHint();

  bool IsEditing() const { return editing_; }
  // The size the hint is shown at.
  float GetHintPoints() const { return hintPoints_; }

 private:
  std::wstring value_;
  bool editing_ = false;
  std::wstring hint_;
  float hintPoints_;
  Platform::HFONT hintFont_ = nullptr;  // null: the hint fits at the box's size
};

}  // namespace WTLWidgets
