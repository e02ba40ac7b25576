#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/widgets/buttons/labelled_check_box.h"
#include "ui/widgets/dialog/base_dialog.h"
#include "ui/widgets/edit/hint_edit_box_widget.h"
#include "ui/widgets/packers.h"
#include "ui/wizard/retry/proxy_panel.h"

// What the dialogs of a failed connection share: a title band as wide as the
// title needs (at least the design's dialog width), the message (plain text,
// escaped here), the proxy panel behind its link and a bar below it that the
// derived dialog fills with its buttons, each as tall as the design's dialog
// buttons. The dialog opens collapsed at height C, centred on its owner;
// showing the panel grows it by E and moves it up by E/2, hiding it reverses
// that exactly; in every state it stays inside the screen's work area. A
// port that is not a number from 1 to 65535 is refused where it was typed:
// the panel shows with the message under the boxes until the box or a field
// changes, and the dialog grows and shrinks with the message as with the
// panel. A press on anything but the link, the box and the buttons does
// nothing (the edits are windows of their own). UI thread only.
namespace OrvaInstaller {

class ConnectionProblemDialog : public BaseDialog {
 public:
  // Shows the proxy panel when hidden, hides it when shown.
  void ToggleProxySettings();

  // For tests and pictures.
  bool IsProxyPanelShown() const { return proxy_->IsShown(); }
  WTLWidgets::LabelledCheckBox* GetUseProxyBox() const { return proxy_->GetUseProxyBox(); }
  WTLWidgets::HintEditBoxWidget* GetEdit(std::uint32_t controlId) const { return proxy_->GetEdit(controlId); }
  WTLWidgets::Object* GetProxyLink() const { return proxy_->GetLink(); }
  WTLWidgets::Label* GetProxyErrorLine() const { return proxy_->GetErrorLine(); }
  std::int32_t GetCollapsedHeight() const { return collapsedHeight_; }
  std::int32_t GetPanelHeight() const { return proxy_->GetPanelHeight(); }

 protected:
  ConnectionProblemDialog(WTLWidgets::Object* parent, const std::wstring& title, const std::wstring& message);

  // The bar for the buttons, and the width of the text and of the bar.
  WTLWidgets::ObjectHorizontalPacker* GetButtonBar() const { return bar_; }
  std::int32_t GetTextWidth() const { return textWidth_; }
  ProxyPanel& Proxy() const { return *proxy_; }
  // A button of the bar in the dialogs' style, `width` wide.
  WTLWidgets::Object* AddBarButton(const std::wstring& caption, std::uint32_t commandId, std::int32_t width);

  // The moving of the window (kDragCommand) and the proxy link; true when it
  // was one. A toggle of the box (kUseProxyCommand) is left to the caller
  // after it.
  bool HandleFrameCommand(std::uint32_t id);
  // With the box ticked and a port that is not one: shows the panel and the
  // message, and answers true, so the caller goes no further.
  bool RefusesTypedPort();
  // Fills the panel once the window exists, before the first layout.
  virtual void FillProxyPanel() = 0;
  // The buttons of the bar, which a press reaches.
  virtual std::vector<WTLWidgets::Object*> GetBarButtons() const = 0;

  Platform::LRESULT HandleMessage(std::uint32_t message, Platform::WPARAM wParam, Platform::LPARAM lParam) override;
  std::intptr_t OnInitDialog() override;
  void OnLeftButtonDown(std::int32_t x, std::int32_t y) override;

 private:
  void ResizeBy(std::int32_t delta);

  std::unique_ptr<ProxyPanel> proxy_;
  WTLWidgets::ObjectHorizontalPacker* bar_ = nullptr;
  std::int32_t width_ = 0;
  std::int32_t textWidth_ = 0;
  std::int32_t height_ = 0;
  std::int32_t collapsedHeight_ = 0;  // C
  std::int32_t centredTop_ = 0;       // the top on the owner's centre, before the work area's limit
};

}  // namespace OrvaInstaller
