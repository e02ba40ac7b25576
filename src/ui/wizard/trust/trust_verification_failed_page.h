#pragma once
#include <cstdint>
#include <memory>

#include "core/error/error.h"
#include "installer/framework/logic/installer_logic_base.h"
#include "ui/widgets/buttons/labelled_check_box.h"
#include "ui/widgets/text/object_cstatic_ex.h"
#include "ui/wizard/ids/command_ids.h"
#include "ui/wizard/pages/navigation_frame.h"

// "Security certificate verification has failed": names the installation file
// whose signature could not be trusted and the system's reason, and lets the
// user switch the check off (kDisableTrustCheckCommand). Only Retry
// (kNextCommand) writes the choice, into "settings.skipFileTrustVerification"
// of "installationFiles"; Retry and Back are then the wizard's. A hidden page
// swallows every command. UI thread only.
namespace OrvaInstaller {

class PageTrustVerificationFailed : public NavigationWizardPage {
 public:
  PageTrustVerificationFailed(WTLWidgets::Object* parent, std::shared_ptr<InstallerLogicBase> logic);

  // Kept for the next Show.
  void SetError(const Common::Error& error) { error_ = error; }
  void Show() override;
  bool OnCommand(std::uint32_t id, bool flag) override;

 private:
  std::shared_ptr<InstallerLogicBase> logic_;
  Common::Error error_;
  WTLWidgets::ObjectCStaticEx* message_ = nullptr;
  WTLWidgets::LabelledCheckBox* disableCheck_ = nullptr;
};

// The message's file path with a zero-width space after each backslash, so
// that a long path wraps at its separators.
std::wstring BreakablePath(const std::wstring& path);

}  // namespace OrvaInstaller
