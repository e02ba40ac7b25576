#pragma once
#include <cstdint>
#include <memory>

#include "installer/framework/logic/installer_logic_base.h"
#include "ui/widgets/edit/hint_edit_box_widget.h"
#include "ui/widgets/label.h"
#include "ui/wizard/frame/command_ids.h"
#include "ui/wizard/pages/background_check.h"
#include "ui/wizard/pages/navigation_frame.h"

// "Specify vCenter Server or ESXi host": the host the VMware agent protects
// and the credentials it logs in with. Done (kSettingsDoneCommand) logs in to
// the host on a worker while the page shows "Connecting..." with every button
// disabled; only a successful log-in stores the three texts (as typed) and
// sends kSettingsAcceptedCommand to the wizard. A failed one shows the
// connection's message in red (the rejected-credentials message wherever it
// sits in the error's chain) and stores nothing. Back (kBackCommand) is left
// to the wizard. UI thread only; the outcome arrives through the launcher's
// relay window.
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
  void UpdateDoneButton();
  void StartCheck();
  void OnCheckEnded(CheckOutcome outcome, const Common::Error& error);

  WTLWidgets::HintEditBoxWidget* host_ = nullptr;
  WTLWidgets::HintEditBoxWidget* user_ = nullptr;
  WTLWidgets::HintEditBoxWidget* password_ = nullptr;
  std::shared_ptr<InstallerLogicBase> logic_;
  WTLWidgets::Label* errorLine_ = nullptr;
  std::unique_ptr<BackgroundCheck> check_;  // last: it goes first
};

}  // namespace OrvaInstaller
