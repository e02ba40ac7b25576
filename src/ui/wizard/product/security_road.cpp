/*
 * Puts the security questions into the wizard's flow: a connection check before a device-flow
 * installation, the enhanced-security page after registration and the password page before a
 * modification. The bool results tell the wizard whether to go on by itself or whether this code
 * has taken over the next page. MakePages must run before a page can be shown. The
 * enhanced-security answer arrives later through a callback, which then picks the next page.
 */
#include "ui/wizard/product/security_road.h"

#include "cloud/settings/registration_mode.h"
#include "core/i18n/catalog.h"
#include "core/installer/internal_error.h"
#include "core/message_keys.h"
#include "installer/domain/experts/product_expert.h"
#include "ui/wizard/registration/device_flow_connection_failed_dialog.h"

namespace OrvaInstaller {

SecurityRoad::SecurityRoad(RoadHost& host, SecurityRoadInputs inputs)
    : host_(host), inputs_(std::move(inputs)), question_(host) {
  if (!inputs_.logic || !inputs_.registrations || !inputs_.options) {
    throw EnterpriseInstaller::MakeInternalError(COMMON_ERROR_LOCATION);
  }
  if (!inputs_.caBundle) inputs_.caBundle = InstallerCaBundle(inputs_.logic);
}

void SecurityRoad::MakePages(WTLWidgets::Object* pageArea) {
  // Both visibilities are read before the deletes, since the old pages cannot be asked afterwards.
  const bool enhancedShown = enhanced_ && enhanced_->IsVisible();
  const bool antiTamperShown = antiTamper_ && antiTamper_->IsVisible();
  delete enhanced_;
  delete antiTamper_;
  enhanced_ = new PageEnhancedSecurityMode(pageArea, inputs_.enhancedSecurity);
  enhanced_->Hide();
  antiTamper_ = new PageAntiTamperProtection(pageArea, inputs_.logic, inputs_.protection);
  antiTamper_->Hide();
  if (enhancedShown) host_.ShowPage(enhanced_);
  if (antiTamperShown) host_.ShowPage(antiTamper_);
}

std::shared_ptr<CloudVeskManagement> SecurityRoad::Registration() const {
  return inputs_.registrations->Current(*inputs_.logic);
}

bool SecurityRoad::IsFreshLocalInstallation() const {
  const auto expert = inputs_.logic->GetProductExpert();
  return !inputs_.logic->IsMstMode() && expert && expert->IsNewInstallation();
}

bool SecurityRoad::ConfirmDeviceFlowServer() {
  const std::shared_ptr<CloudVeskManagement> registration = Registration();
  if (!registration || registration->GetMode() != kRegistrationDeviceFlow) return true;
  // An error with the code of a default-constructed Error means the check found nothing wrong, so
  // no dialog appears.
  if (registration->GetValidationError().GetCode() == Common::Error().GetCode()) return true;
  DeviceFlowConnectionFailedDialog dialog(nullptr, inputs_.logic, inputs_.registrations, inputs_.options,
                                          inputs_.caBundle);
  return host_.RunModalDialog(dialog) != kCancelCommand;
}

bool SecurityRoad::AskBeforeCompleted(bool registeringUnitPresent) {
  if (!registeringUnitPresent || !IsFreshLocalInstallation()) return false;
  std::shared_ptr<CloudVeskManagement> registration = Registration();
  if (!registration) return false;
  const RegistrationMode mode = registration->GetMode();
  // Device flow is turned away here because its registration happens on a page of its own, after
  // which ContinueAfterDeviceFlow asks the same question.
  if (mode != kRegistrationByCredentials && mode != kRegistrationByToken) return false;
  AskEnhancedSecurity(std::move(registration));
  return true;
}

void SecurityRoad::ContinueAfterDeviceFlow() {
  std::shared_ptr<CloudVeskManagement> registration = Registration();
  // A registration started from an existing installation is not fresh, so it goes straight to the
  // completed page.
  if (!IsFreshLocalInstallation() || !registration) {
    host_.ShowCompletedPage();
    return;
  }
  AskEnhancedSecurity(std::move(registration));
}

// The registration settings are shared with the worker, which only asks them.
void SecurityRoad::AskEnhancedSecurity(std::shared_ptr<CloudVeskManagement> registration) {
  // The waiting page goes up before the question starts, so that it cannot cover the page the
  // answer brings.
  host_.ShowWaiting(Common::GetLocalizedString(Common::Msg::SecurityConnecting));
  // The worker's callback holds its own share of the registration, which keeps it alive until the
  // answer is there.
  question_.Ask([registration] { return registration->IsEnhancedSecurityEnabled(); },
                [this](bool enabled) {
                  if (enabled) {
                    // The page pointer is read when the answer arrives, so a page remade while
                    // waiting is the one shown.
                    host_.ShowPage(enhanced_);
                  } else {
                    host_.ShowCompletedPage();
                  }
                });
}

bool SecurityRoad::ShowAntiTamperPageIfNeeded() {
  const auto management = inputs_.logic->GetAntiTamperProtectionManagement();
  if (!management || management->GetCheckError().GetCode() == Common::Error().GetCode()) return false;
  host_.ShowPage(antiTamper_);
  return true;
}

}  // namespace OrvaInstaller
