#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "installer/framework/logic/installer_logic_base.h"
#include "ui/widgets/edit/hint_edit_box_widget.h"
#include "ui/widgets/label.h"
#include "ui/wizard/ids/command_ids.h"
#include "ui/wizard/pages/background_check.h"
#include "ui/wizard/pages/navigation_frame.h"

// "Specify vCenter Server or ESXi host": the host the VMware agent protects
// and the credentials it logs in with. Done (kSettingsDoneCommand) logs in to
// the host on a worker while the page shows "Connecting..." with Done
// disabled; only a successful log-in stores the three texts (as typed) and
// sends kSettingsAcceptedCommand to the wizard. A failed one shows the
// connection's message in red (the rejected-credentials message wherever it
// sits in the error's chain) and stores nothing. A host whose certificate
// the machine does not trust is shown with the certificate's SHA-256
// fingerprint and a link (kTrustEsxCertificateCommand) that logs in again
// trusting that certificate; the log-ins of that host on this visit trust it
// too, and the first that passes stores it, pinned for the host, with the
// three texts. Back (kBackCommand) is left to the wizard, and
// cancels a running log-in first, so the page never waits on a silent host.
// UI thread only; the outcome arrives through the launcher's relay window.
namespace OrvaInstaller {

class PageEsxHost : public NavigationWizardPage {
 public:
  PageEsxHost(WTLWidgets::Object* parent, std::shared_ptr<InstallerLogicBase> logic);

  void Show() override;
  void Hide() override;
  bool OnCommand(std::uint32_t id, bool flag) override;

  void OnShow() override;
  void OnEditChange(std::uint32_t id) override;

  // Whether a check is running.
  bool IsChecking() const { return check_->IsRunning(); }
  BackgroundCheck& GetCheck() { return *check_; }

 private:
  // The three texts of a log-in as it was started, and the fingerprint it
  // trusts (empty: as the settings say). A log-in that passes stores them.
  struct LogIn {
    std::wstring host;
    std::wstring user;
    std::wstring password;
    std::wstring trustedFingerprint;
  };
  // The certificate trusted on this visit, and the host it was shown for.
  struct TrustedCertificate {
    std::wstring host;
    std::wstring fingerprint;
  };

  void UpdateDoneButton();
  void StartCheck();
  void StoreServer();
  void OnCheckEnded(CheckOutcome outcome, const Common::Error& error);
  void OfferTrust(const Common::Error& untrusted);
  void HideMessages();

  WTLWidgets::HintEditBoxWidget* host_ = nullptr;
  WTLWidgets::HintEditBoxWidget* user_ = nullptr;
  WTLWidgets::HintEditBoxWidget* password_ = nullptr;
  std::shared_ptr<InstallerLogicBase> logic_;
  WTLWidgets::Label* errorLine_ = nullptr;
  // The refused certificate's fingerprint and the link that trusts it.
  WTLWidgets::Object* trustBox_ = nullptr;
  WTLWidgets::Label* fingerprintLine_ = nullptr;
  LogIn checked_;
  // The fingerprint the page offers to trust, for the host of checked_.
  std::wstring offeredFingerprint_;
  TrustedCertificate trusted_;
  std::unique_ptr<BackgroundCheck> check_;  // last: it goes first
};

}  // namespace OrvaInstaller
