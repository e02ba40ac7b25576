#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "cloud/settings/cloud_vesk_managements.h"
#include "cloud/tls/installer_tls.h"
#include "installer/framework/command_line/cmd_logic.h"
#include "installer/framework/logic/installer_logic.h"
#include "ui/wizard/ids/command_ids.h"
#include "ui/wizard/retry/connection_problem_dialog.h"
#include "ui/wizard/security/connecting_row.h"
#include "ui/wizard/workers/worker_run.h"

// "No connection with management server": the modal dialog the wizard shows
// before installing with device-flow registration when the registration
// check of the preparation failed. It shows that check's error (links in it
// are shown as text) and ends with:
//   kContinueCommand  ADVANCED SETTINGS, or RETRY once the check passed again;
//   kCancelCommand    CANCEL;
//   0                 the window was closed.
//
// The link "Show proxy settings" (kProxyLinkCommand) shows the proxy panel:
// "Use an HTTP proxy server" (kUseProxyCommand) and the host, port, login and
// password of the proxy, filled from the installer's stored proxy when it has
// a host. Showing the panel grows the dialog by its height and moves it up by
// half of that; hiding it reverses both exactly.
//
// RETRY (kRetryCommand) stores the proxy: the boxes when the box is ticked,
// else none (proxy off). A port that is not a number from 1 to 65535 stores
// nothing and runs nothing: the panel shows the message under the boxes. Then
// it runs the registration check on a worker while the three buttons give way
// to "Connecting..."; a failed or cancelled check brings them back and leaves
// the error text as it was. The check runs as a WorkerRun: destroying the
// dialog while it runs (once the window was closed or the wizard quit) stops
// the check's token, so its calls are cut short and the wait for its worker is
// short, and its outcome never comes. The proxy password is never logged. UI
// thread only.
namespace OrvaInstaller {

class DeviceFlowConnectionFailedDialog : public ConnectionProblemDialog {
 public:
  // `managements` holds the logic's registration management typed; the
  // check runs with the command line's TLS options and the CA source.
  DeviceFlowConnectionFailedDialog(WTLWidgets::Object* parent, InstallerLogicPtr logic,
                                   std::shared_ptr<CloudVeskManagements> managements,
                                   std::shared_ptr<CmdLogic> options, CaBundleSource caBundle = {});

  bool OnCommand(std::uint32_t id, bool flag) override;

  // For tests and pictures.
  bool IsBusy() const { return connecting_->IsVisible(); }
  WTLWidgets::Object* GetButton(std::uint32_t commandId) const;

 protected:
  Platform::LRESULT HandleMessage(std::uint32_t message, Platform::WPARAM wParam, Platform::LPARAM lParam) override;
  void FillProxyPanel() override;
  std::vector<WTLWidgets::Object*> GetBarButtons() const override;

 private:
  void StoreProxy();
  void SetBusy();
  void SetIdle();
  void CheckEnded(CheckOutcome outcome);

  InstallerLogicPtr logic_;
  std::shared_ptr<CloudVeskManagements> managements_;
  std::shared_ptr<CmdLogic> options_;
  CaBundleSource caBundle_;
  std::map<std::uint32_t, WTLWidgets::Object*> buttons_;
  ConnectingRow* connecting_ = nullptr;
  // Last: it goes first, and its outcome reaches the members above.
  WorkerRun check_;
};

}  // namespace OrvaInstaller
