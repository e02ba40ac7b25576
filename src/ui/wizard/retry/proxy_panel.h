#pragma once
#include <cstdint>
#include <map>

#include "net/proxy/http_proxy.h"
#include "platform/window/window.h"
#include "ui/widgets/buttons/labelled_check_box.h"
#include "ui/widgets/edit/hint_edit_box_widget.h"
#include "ui/widgets/packers.h"

// The proxy part of the connection dialogs: a link "Show proxy settings"
// (143) and below it a panel with "Use an HTTP proxy server" (144) and the
// host (509), port (510), login (516) and password (517) of the proxy, each
// `textWidth` wide. The panel is built shown so its height can be measured;
// the dialog hides it once its window exists. Showing or hiding it changes
// the dialog's height by GetPanelHeight(): the dialog grows or shrinks by
// that and keeps its centre. Reading the edits
// throws Common::Error on text that is not a proxy (the error names no value
// typed). UI thread only.
namespace OrvaInstaller {

inline constexpr std::uint32_t kProxyLinkCommand = 143;
inline constexpr std::uint32_t kUseProxyCommand = 144;
inline constexpr std::uint32_t kProxyHostControl = 509;
inline constexpr std::uint32_t kProxyPortControl = 510;
inline constexpr std::uint32_t kProxyLoginControl = 516;
inline constexpr std::uint32_t kProxyPasswordControl = 517;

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
  // The host, port, login and password typed; the port must be 0..65535.
  Network::HttpProxy ReadEdits() const;
  void SetEditsEnabled(bool enabled);
  // Focus and colour messages of the edits; true when handled.
  bool HandleEditMessage(std::uint32_t message, Platform::WPARAM wParam, Platform::LPARAM lParam);

  bool IsShown() const { return panel_->IsVisible(); }
  WTLWidgets::LabelledCheckBox* GetUseProxyBox() const { return useProxy_; }
  WTLWidgets::HintEditBoxWidget* GetEdit(std::uint32_t controlId) const;
  WTLWidgets::Object* GetLink() const { return link_; }
  std::int32_t GetLinkHeight() const { return linkHeight_; }
  std::int32_t GetPanelHeight() const { return panelHeight_; }

 private:
  WTLWidgets::Object* link_ = nullptr;
  WTLWidgets::Object* panel_ = nullptr;
  WTLWidgets::LabelledCheckBox* useProxy_ = nullptr;
  std::map<std::uint32_t, WTLWidgets::HintEditBoxWidget*> edits_;
  std::int32_t linkHeight_ = 0;
  std::int32_t panelHeight_ = 0;
};

}  // namespace OrvaInstaller
