#pragma once
#include <memory>

#include "cloud/settings/cloud_vesk_managements.h"
#include "cloud/settings/enhanced_security_api.h"
#include "cloud/tls/installer_tls.h"
#include "installer/framework/command_line/cmd_logic.h"
#include "installer/framework/logic/installer_logic.h"
#include "ui/wizard/security/anti_tamper_protection_page.h"
#include "ui/wizard/security/enhanced_security_page.h"
#include "ui/wizard/security/enhanced_security_question.h"
#include "ui/wizard/product/road_host.h"

// Where the wizard meets the security pages and the connection-failed
// dialog of a device-flow registration:
// - before the main action (kInstallCommand) in device-flow mode, when the
//   preparation's registration check failed, the connection-failed dialog
//   asks whether to go on (CANCEL stays on the page);
// - after a fresh local installation that leaves a component registering
//   with the cloud, by credentials or by token, with enhanced security on,
//   the enhanced-security page comes before the completed page; so it does
//   after a completed device-flow registration (kDeviceFlowRegisteredCommand).
//   Whether it is on is asked of the agent on a worker
//   (EnhancedSecurityQuestion), for as long as its client takes; meanwhile
//   the progress page says "Connecting..." over its creeping bar, and its
//   Cancel and the window's close button stay live;
// - "Modify installed components" (kModifyCommand) first asks for the
//   uninstall password when its last check failed; kAntiTamperAcceptedCommand
//   then goes on.
// The road owns no page: they are children of the wizard's page area and
// are remade with the installation pages; they are shown and the dialog runs
// through the host. UI thread only.
namespace OrvaInstaller {

struct SecurityRoadInputs {
  InstallerLogicPtr logic;
  std::shared_ptr<CloudVeskManagements> registrations;
  std::shared_ptr<CmdLogic> options;
  // Empty: the logic's CA bundle.
  CaBundleSource caBundle;
  EnhancedSecurity::EnhancedSecurityApiFactory enhancedSecurity = &EnhancedSecurity::CreateEnhancedSecurityApi;
  ProtectionClientFactory protection = &AntiTamperProtection::CreateClient;
};

class SecurityRoad {
 public:
  // The host is not owned and outlives the road.
  SecurityRoad(RoadHost& host, SecurityRoadInputs inputs);

  // Makes the two pages again under the page area (a new UI language); a
  // page that was shown is shown again.
  void MakePages(WTLWidgets::Object* pageArea);

  // Before kInstallCommand: false when the user chose to stay on the page.
  bool ConfirmDeviceFlowServer();
  // Instead of the completed page: true when the question was asked, after
  // which the enhanced-security page or the frame's completed page follows.
  // The wizard knows whether a registering unit stays installed.
  bool AskBeforeCompleted(bool registeringUnitPresent);
  // After a device-flow registration (kDeviceFlowRegisteredCommand): the
  // enhanced-security page when a fresh installation's agent answers that it
  // is on, else the frame's completed page.
  void ContinueAfterDeviceFlow();
  // The wizard closes: a question still open is cancelled and its answer
  // dropped.
  void Abandon() { question_.Abandon(); }
  // kModifyCommand: true when the uninstall-password page was shown.
  bool ShowAntiTamperPageIfNeeded();

  PageEnhancedSecurityMode* GetEnhancedSecurityPage() const { return enhanced_; }
  PageAntiTamperProtection* GetAntiTamperPage() const { return antiTamper_; }

 private:
  std::shared_ptr<CloudVeskManagement> Registration() const;
  bool IsFreshLocalInstallation() const;
  void AskEnhancedSecurity(std::shared_ptr<CloudVeskManagement> registration);

  RoadHost& host_;
  SecurityRoadInputs inputs_;
  PageEnhancedSecurityMode* enhanced_ = nullptr;
  PageAntiTamperProtection* antiTamper_ = nullptr;
  EnhancedSecurityQuestion question_;
};

}  // namespace OrvaInstaller
