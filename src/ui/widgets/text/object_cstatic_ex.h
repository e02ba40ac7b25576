#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "ui/widgets/object.h"
#include "ui/widgets/text/link_text_control.h"

namespace WTLWidgets {

// The link text control (CStaticEx) placed in the widget tree: the control is
// made when the widget is first shown inside a host window, and follows the
// widget's rectangle, visibility and scroll offset. Link presses leave the
// widget as SendLink(target), which climbs the tree to the first OnLink that
// handles it; with a link handler set, the handler gets them instead.
//
// Its height is the text's wrapped height: 0 until the control exists and
// while the widget is hidden.
class ObjectCStaticEx : public Object, public CStaticEx::LinkHandler {
 public:
  ObjectCStaticEx(Object* parent, std::int32_t width, std::int32_t height);
  ~ObjectCStaticEx() override;

  void OnShown() override;
  void OnHidden() override;
  std::int32_t GetLayoutHeight(std::int32_t width) override;
  std::int32_t GetContentHeight() override;
  void SetText(const std::wstring& text) override;
  void SetTextColour(std::uint32_t colour) override;
  using Object::SetTextColour;
  void SetBackgroundColour(std::uint32_t colour) override;
  void RebuildFont() override;
  // The control paints itself; the root's paint covered it, so it is asked to.
  void Paint(Platform::Painter& painter) override;
  void SetPosition(std::int32_t x, std::int32_t y) override;
  void SetWidth(std::int32_t width) override;
  void SetHeight(std::int32_t height) override;
  void Arrange() override;
  void SetScrollOffset(std::int32_t dx, std::int32_t dy) override;
  void SyncNativeWindows() override;

  virtual void SetLinkHandler(CStaticEx::LinkHandler* handler);
  void SetCentered();
  void OnLinkClicked(const std::wstring& target) override;

  // The control once made (on first show inside a host window), else null.
  CStaticEx* GetControl() const { return control_.get(); }
  Platform::HWND GetControlWindow() const { return control_ ? control_->GetWindow() : nullptr; }

 private:
  void CreateControl();
  void SyncControl();

  std::unique_ptr<CStaticEx> control_;
  bool controlCreated_ = false;
  bool underlineLinks_ = true;
  bool centred_ = false;
  CStaticEx::LinkHandler* handler_ = nullptr;
  std::uint32_t textColour_ = 0;
  std::int32_t offsetX_ = 0;
  std::int32_t offsetY_ = 0;
};

}  // namespace WTLWidgets
