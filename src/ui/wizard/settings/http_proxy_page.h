#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/error/error.h"
#include "installer/framework/logic/installer_logic_base.h"
#include "net/proxy/http_proxy.h"
#include "ui/widgets/buttons/labelled_check_box.h"
#include "ui/widgets/edit/hint_edit_box_widget.h"
#include "ui/widgets/label.h"
#include "ui/wizard/pages/background_check.h"
#include "ui/wizard/pages/infinite_progress_page.h"
#include "ui/wizard/pages/navigation_frame.h"
#include "ui/wizard/retry/proxy_panel.h"

// The HTTP proxy the agent reaches the cloud through (unit "httpProxy"):
// whether one is used, its host, port, login and password.
//
// Show fills the page from the stored settings and keeps them for Back; an
// error left by an earlier check is shown at once, as after a failed check.
// Done (kSettingsDoneCommand), enabled unless the proxy is ticked with an
// empty host or port, refuses a port that is not a number from 1 to 65535
// (the port box takes typed digits only) with the message under the fields;
// else it stores the fields (host and login trimmed, the password as typed)
// and checks the connection through the proxy on a worker while a waiting
// page stands in for this one: success returns to the summary
// (kSettingsAcceptedCommand), a failure comes back to this page with the
// error's text under the fields. While a message shows, Done is disabled; the
// next edit of a field or of the box (not a mere focus change) takes the
// message away. Back (kBackCommand) writes back the stored texts and the
// check error exactly as Show found them and lets the wizard go back. The
// page logs nothing of what is typed. UI thread only.
namespace OrvaInstaller {

class PageHttpProxySettings : public NavigationWizardPage {
 public:
  PageHttpProxySettings(WTLWidgets::Object* parent, std::shared_ptr<InstallerLogicBase> logic);

  void Show() override;
  bool OnCommand(std::uint32_t id, bool flag) override;

  void OnShow() override;
  void OnEditChange(std::uint32_t id) override;

  // The proxy the fields describe; the defaults when the proxy is not ticked;
  // none when it is ticked and the port is not a number from 1 to 65535.
  std::optional<Network::HttpProxy> ReadProxy() const;

  WTLWidgets::HintEditBoxWidget* GetEdit(std::uint32_t controlId) const;
  WTLWidgets::LabelledCheckBox* GetProxyCheckBox() const { return useProxy_; }
  WTLWidgets::Label* GetErrorLine() const { return errorLine_; }
  WizardPage* GetWaitingPage() const { return waiting_; }
  BackgroundCheck& GetCheck() { return *check_; }

 private:
  // The unit's texts as Show found them (name, value; absent ones left out),
  // restored as they were by Back.
  using StoredTexts = std::map<std::string, std::wstring>;

  void UpdateDoneButton();
  void SetFieldsEnabled(bool enabled);
  void ShowCheckError(const Common::Error& error);
  // The message under the fields, Done disabled until the next edit.
  void ShowMessage(const std::wstring& text);
  void HideMessage();
  void OnCheckEnded(CheckOutcome outcome, const Common::Error& error);
  StoredTexts ReadStoredTexts() const;
  void WriteStoredTexts(const StoredTexts& texts) const;

  std::shared_ptr<InstallerLogicBase> logic_;
  WTLWidgets::LabelledCheckBox* useProxy_ = nullptr;
  WTLWidgets::LabelledCheckBox* internal_ = nullptr;
  PageInfiniteProgress* waiting_ = nullptr;
  WTLWidgets::Label* errorLine_ = nullptr;
  ProxyFieldsState messageFields_;  // the fields as the message found them
  StoredTexts saved_;
  Common::Error savedError_;
  std::unique_ptr<BackgroundCheck> check_;  // last: it goes first
};

}  // namespace OrvaInstaller
