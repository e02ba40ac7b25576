#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "ui/widgets/edit/control_widget.h"
#include "ui/widgets/text/link_text_control.h"

namespace WTLWidgets {

// The link text control (CStaticEx) placed in the widget tree as its native
// control: made when the widget is first shown inside a host window, it
// follows the widget's rectangle, visibility and scroll offset like every
// ControlWidget. Link presses leave the widget as SendLink(target), which
// climbs the tree to the first OnLink that handles it; with a link handler
// set, the handler gets them instead.
//
// Its height is the text's wrapped height: 0 until the control exists and
// while the widget is hidden. Shown, it reserves the lines the control draws
// (MeasureTextHeightAt), so what follows it follows the last line drawn. The
// control takes the text colour given with SetTextColour(colour) only (the
// tree's default text colour is white).
class ObjectCStaticEx : public ControlWidget, public CStaticEx::LinkHandler {
 public:
  ObjectCStaticEx(Object* parent, std::int32_t width, std::int32_t height);
  ~ObjectCStaticEx() override;

  Platform::HWND CreateControl(Platform::HWND host) override;
  Platform::HWND GetControlWindow() const override;
  void OnShown() override;
  std::int32_t GetLayoutHeight(std::int32_t width) override;
  std::int32_t GetContentHeight() override;
  void SetText(const std::wstring& text) override;
  void SetTextColour(std::uint32_t colour) override;
  using Object::SetTextColour;
  void SetBackgroundColour(std::uint32_t colour) override;
  void RebuildFont() override;
  // Nothing: the control paints itself.
  void Paint(Platform::Painter& painter) override;

  virtual void SetLinkHandler(CStaticEx::LinkHandler* handler);
  void SetCentered();
  void OnLinkClicked(const std::wstring& target) override;
  // The height the text takes at the width, laid out as the control draws
  // it, with the room TextBoxHeight adds; also before the control exists,
  // for dialogs that size themselves first.
  std::int32_t MeasureTextHeightAt(std::int32_t width) const;

  // The control once made (on first show inside a host window), else null.
  CStaticEx* GetControl() const { return control_.get(); }

 private:
  std::unique_ptr<CStaticEx> control_;
  bool controlCreated_ = false;
  bool underlineLinks_ = true;
  bool centred_ = false;
  CStaticEx::LinkHandler* handler_ = nullptr;
  std::uint32_t textColour_ = 0;
};

}  // namespace WTLWidgets
