#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "cloud/settings/cloud_vesk_managements.h"
#include "cloud/tls/installer_tls.h"
#include "installer/framework/command_line/cmd_logic.h"
#include "installer/framework/logic/installer_logic.h"
#include "ui/wizard/device_flow/device_flow_page.h"
#include "ui/wizard/flow/installation_wizard_base.h"
#include "ui/wizard/product/road_host.h"

// The wizard's roads through the device-flow registration:
//   - after a fresh installation in local mode, when a unit that registers
//     with the cloud is installed and the registration is by device flow,
//     the device-flow page comes before the completed page;
//   - "register-only" on the command line opens the device-flow page right
//     after the preparation, and no installation page is shown;
//   - "Register the machine" (kRegisterMachineCommand) of the Repair page
//     opens the same page for a registration alone;
//   - a fresh installation that needs a restart defers the registration: the
//     completed page writes the RunOnce line that starts this program again
//     in registration-only mode after the restart.
// The page's kDeviceFlowGivenUpCommand ends on the completed page with the
// note on registering by hand; its kDeviceFlowRegisteredCommand is the
// wizard's, as the enhanced-security page may come first. The road owns its
// page; the page is shown and its dialogs run through the host. UI thread
// only.
namespace OrvaInstaller {

class RegistrationRoad : public DeviceFlowDialogs {
 public:
  struct Inputs {
    // Not owned; outlives the road.
    RoadHost* host = nullptr;
    InstallerLogicPtr logic;
    std::shared_ptr<CloudVeskManagements> registrations;
    // The wizard's; outlives the road.
    const InstallationCommandLine* commandLine = nullptr;
    // The command line's options as the cloud clients read them, and the CA
    // bundle of the page's TLS (empty: the logic's).
    std::shared_ptr<CmdLogic> options;
    CaBundleSource caBundle;
    // Whether a unit that registers with the cloud is there after the
    // installation.
    std::function<bool()> registeringUnitPresent;
    // Tests replace the pace of the polls and tool runs.
    std::shared_ptr<RegistrationRestApi::PollPacer> pacer = RegistrationRestApi::MakeSystemPollPacer();
  };

  explicit RegistrationRoad(Inputs inputs);
  ~RegistrationRoad() override;

  // (Re)makes the page, hidden, under the page area.
  void CreatePage(WTLWidgets::Object* pageArea);
  // With "register-only": shows the page and answers true.
  bool ShowRegisterOnlyPage();
  // kDeviceFlowGivenUpCommand and kRegisterMachineCommand; true when handled.
  bool OnCommand(std::uint32_t id);
  // Instead of the completed page after a fresh installation: true when the
  // page was shown.
  bool ShowPageAfterInstallation();
  // Before the completed page of a fresh installation that needs a restart.
  void DeferToRestart();

  PageDeviceFlowRegistration* GetPage() const { return page_; }

  // DeviceFlowDialogs, through the host.
  bool AskRetry(const std::wstring& title, const std::wstring& text) override;
  void ShowMessage(const std::wstring& title, const std::wstring& text) override;
  void ShowRegistrationInfo(const RegistrationRestApi::DeviceAuthorizationData& data,
                            std::int64_t obtained) override;

 private:
  bool IsDeviceFlowAfterFreshInstallation() const;

  Inputs inputs_;
  PageDeviceFlowRegistration* page_ = nullptr;
};

}  // namespace OrvaInstaller
