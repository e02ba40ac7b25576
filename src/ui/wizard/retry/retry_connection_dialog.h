#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "ui/widgets/buttons/labelled_check_box.h"
#include "ui/widgets/dialog/base_dialog.h"
#include "ui/widgets/edit/hint_edit_box_widget.h"
#include "ui/wizard/retry/proxy_panel.h"

// The modal dialog of a failed connection: a title band, what failed (plain
// text from the caller, escaped here), a link that shows or hides the proxy
// panel, and RETRY 20 beside a second button 12 whose caption the caller
// chooses. 0 when closed without a button.
//
// The panel holds "Use an HTTP proxy server" and the host, port, login and
// password of the proxy, filled from the effective proxy when one is in use
// (edits enabled exactly then). The dialog opens collapsed at height C;
// showing the panel grows it by E and moves it up by E/2, hiding it reverses
// that exactly, so it returns to its first height and position.
//
// RETRY with the box ticked saves the edits as the installer's own proxy
// (Network::HttpProxy::SaveProductSettings: a key readable by the system and
// administrators only; the password is never logged); with the box cleared it
// deletes the installer's own proxy (no key is fine). A failure to save or
// delete does not stop RETRY. Neither button is a default object: Enter in an
// edit presses nothing. UI thread only.
namespace OrvaInstaller {

class RetryConnectionDialog : public BaseDialog {
 public:
  RetryConnectionDialog(WTLWidgets::Object* parent, const std::wstring& title, const std::wstring& message,
                        const std::wstring& secondCaption);

  bool OnCommand(std::uint32_t id, bool flag) override;
  // Shows the proxy panel when hidden, hides it when shown.
  void ToggleProxySettings();

  // For tests and pictures.
  bool IsProxyPanelShown() const { return proxy_->IsShown(); }
  WTLWidgets::LabelledCheckBox* GetUseProxyBox() const { return proxy_->GetUseProxyBox(); }
  WTLWidgets::HintEditBoxWidget* GetEdit(std::uint32_t controlId) const { return proxy_->GetEdit(controlId); }
  WTLWidgets::Object* GetRetryButton() const { return retry_; }
  WTLWidgets::Object* GetSecondButton() const { return second_; }
  WTLWidgets::Object* GetProxyLink() const { return proxy_->GetLink(); }
  std::int32_t GetCollapsedHeight() const { return collapsedHeight_; }
  std::int32_t GetPanelHeight() const { return proxy_->GetPanelHeight(); }

 protected:
  Platform::LRESULT HandleMessage(std::uint32_t message, Platform::WPARAM wParam, Platform::LPARAM lParam) override;
  std::intptr_t OnInitDialog() override;
  void OnLeftButtonDown(std::int32_t x, std::int32_t y) override;

 private:
  void ResizeBy(std::int32_t delta);
  void FillFromEffectiveProxy();
  void SaveOrDeleteProxy();

  std::unique_ptr<ProxyPanel> proxy_;
  WTLWidgets::Object* retry_ = nullptr;
  WTLWidgets::Object* second_ = nullptr;
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  std::int32_t collapsedHeight_ = 0;  // C
};

}  // namespace OrvaInstaller
