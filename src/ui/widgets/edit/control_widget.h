#pragma once
#include <cstdint>

#include "platform/window/window_types.h"
#include "ui/widgets/object.h"

// A widget that owns a native child control of its host window. The control
// is made on demand (the first time the widget is shown, moved, sized or
// arranged while marked visible in a tree with a host window) and lives until
// the widget dies. Its place follows the widget's rectangle plus the scroll
// offset of an enclosing scroll area, it sits last in the host's tab order,
// and, when a clip object is set with SetUserData, it is cut to that object's
// rectangle (an empty cut hides it while it stays shown). The control itself
// takes the keyboard focus: the widget makes no focus window.
namespace WTLWidgets {

class ControlWidget : public Object {
 public:
  ControlWidget(Object* parent, std::uint32_t controlId, std::int32_t width, std::int32_t height);
  ~ControlWidget() override;

  void SetFocused(bool focused) override;
  bool IsFocused() const override;
  void Show() override;
  void Hide() override;
  void Arrange() override;
  void SetScrollOffset(std::int32_t dx, std::int32_t dy) override;
  void SetPosition(std::int32_t x, std::int32_t y) override;
  void SetWidth(std::int32_t width) override;
  void SetHeight(std::int32_t height) override;
  void SetFixedWidth(std::int32_t width) override;
  void SetFixedHeight(std::int32_t height) override;
  void OnShown() override;
  void OnHidden() override;
  void SyncNativeWindows() override;
  void CreateFocusHelper() override {}
  void DestroyFocusHelper() override {}

  // The control's window; null until it exists.
  virtual Platform::HWND GetControlWindow() const { return control_; }
  // Makes the control as a child of the host window; null when it cannot.
  virtual Platform::HWND CreateControl(Platform::HWND host) = 0;

  // Whether a control exists now, after making it when it can be made.
  bool EnsureControl();
  // Moves, sizes and cuts the control to the widget (see the class comment).
  void SyncControl();
  void UpdateControlVisibility();

 private:
  Platform::HWND control_ = nullptr;
  std::int32_t offsetX_ = 0;
  std::int32_t offsetY_ = 0;
};

}  // namespace WTLWidgets
