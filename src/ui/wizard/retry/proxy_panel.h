#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "net/proxy/http_proxy.h"
#include "platform/window/window.h"
#include "ui/widgets/buttons/labelled_check_box.h"
#include "ui/widgets/edit/edit_box_events.h"
#include "ui/widgets/edit/hint_edit_box_widget.h"
#include "ui/widgets/label.h"
#include "ui/widgets/packers.h"
#include "ui/wizard/ids/command_ids.h"

// The proxy part of the connection dialogs: a link "Show proxy settings"
// (kProxyLinkCommand) and below it a panel with "Use an HTTP proxy server"
// (kUseProxyCommand) and the host, port, login and password of the proxy
// (kProxyHostControl, kProxyPortControl, kProxyLoginControl,
// kProxyPasswordControl), each `textWidth` wide, then a red error line,
// hidden until a value is refused.
// The panel is built shown so its height can be measured; the dialog hides
// it once its window exists. Showing or hiding it changes the dialog's
// height by GetPanelHeight(), showing or hiding the error line by what
// ShowError and HideError answer: the dialog grows or shrinks by that and
// keeps its centre. The port box takes typed digits only. Reading the edits
// throws Common::Error on text that is not a proxy (the error names no value
// typed). UI thread only.
namespace OrvaInstaller {

// What a proxy box and the four boxes hold, so that an edit is told from a
// focus change (which rewrites a box with its own text).
using ProxyFieldsState = std::vector<std::wstring>;
ProxyFieldsState ReadProxyFieldsState(const WTLWidgets::LabelledCheckBox& useProxy, const WTLWidgets::EditBoxes& edits);

class ProxyPanel {
 public:
  // Adds the link, a spacer and the panel to `content` in that order.
  ProxyPanel(WTLWidgets::ObjectVerticalPacker* content, std::int32_t textWidth);

  // Once the dialog's window exists: draws the hints and hides the panel.
  void OnDialogCreated();
  // Shows the panel when hidden, hides it when shown, and relabels the
  // link; answers how much the dialog's height changes.
  std::int32_t Toggle();
  // Ticks the box and writes `proxy` into the edits.
  void Fill(const Network::HttpProxy& proxy);
  // The port typed; none when it is not a number from 1 to 65535.
  std::optional<std::uint16_t> ReadPort() const;
  // The host, port, login and password typed, as they are (nothing trimmed);
  // a port ReadPort refuses throws its message.
  Network::HttpProxy ReadEdits() const;
  void SetEditsEnabled(bool enabled);
  // Focus and colour messages of the edits; true when handled.
  bool HandleEditMessage(std::uint32_t message, Platform::WPARAM wParam, Platform::LPARAM lParam);

  // The error line shows `text` until HideError, or until the box or a
  // field changes (HideErrorIfEdited); each answers the change of height.
  std::int32_t ShowError(const std::wstring& text);
  std::int32_t HideError();
  std::int32_t HideErrorIfEdited();

  bool IsShown() const { return panel_->IsVisible(); }
  WTLWidgets::LabelledCheckBox* GetUseProxyBox() const { return useProxy_; }
  WTLWidgets::HintEditBoxWidget* GetEdit(std::uint32_t controlId) const;
  WTLWidgets::Label* GetErrorLine() const { return errorLine_; }
  WTLWidgets::Object* GetLink() const { return link_; }
  std::int32_t GetLinkHeight() const { return linkHeight_; }
  std::int32_t GetPanelHeight() const { return panelHeight_; }

 private:
  std::int32_t ErrorHeight() const;

  WTLWidgets::Object* link_ = nullptr;
  WTLWidgets::Object* panel_ = nullptr;
  WTLWidgets::LabelledCheckBox* useProxy_ = nullptr;
  WTLWidgets::EditBoxes edits_;
  WTLWidgets::Label* errorLine_ = nullptr;
  WTLWidgets::Object* errorSpacer_ = nullptr;
  ProxyFieldsState errorFields_;
  std::int32_t textWidth_ = 0;
  std::int32_t linkHeight_ = 0;
  std::int32_t panelHeight_ = 0;
};

}  // namespace OrvaInstaller
