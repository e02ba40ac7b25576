// Gallery pages of the enhanced-security and uninstall-password pages and of
// the connection-failed dialog of a device-flow registration, with and
// without its proxy panel, over a few units written onto the gallery's
// machine.

#include <chrono>
#include <filesystem>
#include <fstream>

#include "cloud/settings/cloud_vesk_managements.h"
#include "cloud/registration_check/registration_check_errors.h"
#include "cloud/settings/registration_mode.h"
#include "core/threading/call_cancellation.h"
#include "installer/domain/files/directory_installation_files.h"
#include "installer/framework/logic/installer_logic.h"
#include "platform/files/drive_map.h"
#include "platform/window/message_loop.h"
#include "ui/wizard/registration/device_flow_connection_failed_dialog.h"
#include "ui/wizard/security/anti_tamper_protection_page.h"
#include "ui/wizard/security/enhanced_security_page.h"
#include "gallery_checks.h"
#include "gallery_wizard_pages.h"

namespace SampleWindow {

namespace {

using namespace OrvaInstaller;

// The units the logic loads, written out as resource.xml. The registration is already in
// device-flow mode with an address to connect to, its login, password and token are empty, and the
// proxy mode is none.
constexpr char kSecurityGalleryUnits[] = R"units(<?xml version="1.0" encoding="UTF-8"?>
<root><installer><db>
<record><field name="id" value="metaInformation"/><field name="version" value="1.0.0"/></record>
<record><field name="id" value="product"/><field name="settings.language" value="en"/>
  <field name="settings.targetDir" value="C:\Program Files\Quorbel"/>
  <field name="settings.antiTamperPassword" value="" attributes="hidden"/></record>
<record><field name="id" value="registration"/><field name="settings.mode" value="device-flow"/>
  <field name="settings.address" value=""/><field name="settings.dcAddress" value="https://dc.example"/>
  <field name="settings.login" value=""/><field name="settings.password" value="" attributes="hidden"/>
  <field name="settings.regToken" value="" attributes="hidden"/></record>
<record><field name="id" value="httpProxy"/><field name="settings.mode" value="none"/>
  <field name="settings.address" value=""/><field name="settings.login" value=""/>
  <field name="settings.password" value="" attributes="hidden"/>
  <field name="settings.useForInternalCommunications" value="0"/></record>
</db></installer></root>
)units";

// The logic and the managements attached to it, kept together because the connection-failed dialog
// needs both and they have to belong to each other.
struct SecurityGalleryLogic {
  std::shared_ptr<InstallerLogic> logic = std::make_shared<InstallerLogic>();
  std::shared_ptr<CloudVeskManagements> managements;
};

// Made once per run, on the gallery's machine.
SecurityGalleryLogic& SecurityLogic() {
  // The lambda runs on the first call only, so the folder is written and the logic initialized
  // once, and later pages get the same objects. A change one page makes to the logic is therefore
  // seen by the pages opened after it in the same run.
  static SecurityGalleryLogic made = [] {
    SecurityGalleryLogic gallery;
    // GetDriveFolder gives the folder that holds drive C's files on this machine. The logic is
    // given the same place below as C:\GallerySecurity, so the folder name has to match in both.
    const std::filesystem::path folder = std::filesystem::path(Platform::GetDriveFolder(L'C')) / "GallerySecurity";
    std::filesystem::create_directories(folder);
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete before Initialize is given the folder.
    std::ofstream(folder / "resource.xml") << kSecurityGalleryUnits;
    gallery.managements = UseCloudVeskManagement(*gallery.logic);
    gallery.logic->Initialize(
        std::make_shared<EnterpriseInstaller::DirectoryInstallationFiles>(L"C:\\GallerySecurity"), nullptr);
    gallery.logic->SetUpLocalServices();
    // The registration is fetched through the managements, so this comes after they are attached
    // and the logic is initialized.
    auto registration = gallery.managements->Current(*gallery.logic);
    registration->SetMode(kRegistrationDeviceFlow);
    // No connection is tried here. The failure is written straight into the registration, with the
    // code and text of a server that cannot be reached, so the dialog looks the same on a machine
    // with or without a network.
    registration->SetValidationError(Common::Error(
        COMMON_ERROR_LOCATION, kCloudCannotConnectCode,
        L"Cannot connect to server 'https://dc.example/bc' using port '443'. Please check your Internet connection "
        L"and ensure that the firewall is not blocking the specified port, and then try again."));
    return gallery;
  }();
  return made;
}

// The management service's verdict on the password the gallery types.
class GalleryPasswordVerdict : public EnhancedSecurity::EnhancedSecurityApi {
 public:
  bool IsEnhancedSecurityEnabled() override { return true; }
  EnhancedSecurity::PasswordCheckResult ValidatePassword(const std::wstring&) override {
    EnhancedSecurity::PasswordCheckResult result;
    result.isPasswordValid = true;
    result.complexity = EnhancedSecurity::kSatisfactory;
    // Agrees with the password typed in TypePassword: Backup2024Quarterly has letters and digits
    // but no other character. The verdict ignores its argument, so a change to that text has to be
    // matched here.
    result.nonAlphaNumericIsAbsent = true;
    return result;
  }
  void SetPassword(const std::wstring&) override {}
};

// A service that answers no validation: it waits until the page goes.
class SilentPasswordService : public GalleryPasswordVerdict {
 public:
  // Has no normal return: the pause lasts up to an hour and ends early when the call is cancelled,
  // and the error then leaves the worker without a verdict.
  EnhancedSecurity::PasswordCheckResult ValidatePassword(const std::wstring&) override {
    Common::PauseUnlessCallCancelled(std::chrono::hours(1));
    throw Common::Error(COMMON_ERROR_LOCATION, EnhancedSecurity::kConnectionFailed, L"The page went.");
  }
};

// The page is given a maker of services, not a service, so it decides when one is made and owns
// what it gets.
WizardPage* EnhancedSecurityPage(WTLWidgets::Object* parent) {
  return new PageEnhancedSecurityMode(parent, [] { return std::make_unique<GalleryPasswordVerdict>(); });
}

WizardPage* EnhancedSecurityPageWithoutAnswers(WTLWidgets::Object* parent) {
  return new PageEnhancedSecurityMode(parent, [] { return std::make_unique<SilentPasswordService>(); });
}

// The validation runs on a worker, whose end comes through the window system.
PageEnhancedSecurityMode* TypePassword(WizardPage* page) {
  // Comes before the edit, so that the connection is there when the worker reports its end.
  Platform::ConnectWindowSystem();
  auto* enhanced = static_cast<PageEnhancedSecurityMode*>(page);
  enhanced->GetPasswordBox()->SetEditText(L"Backup2024Quarterly");
  // The page is told of the change by hand, as if the user had typed the password.
  enhanced->OnEditChange(kPasswordControl);
  return enhanced;
}

void TypeEnhancedSecurityPassword(WizardPage* page) {
  PageEnhancedSecurityMode* enhanced = TypePassword(page);
  Platform::MSG message;
  // Ends when the validation is over or GetMessageW meets a quit message. Timer messages are taken
  // off the queue and dropped, so nothing driven by a timer moves on while the loop waits.
  while (enhanced->IsValidating() && Platform::GetMessageW(&message)) {
    if (message.message != Platform::Win32::WM_TIMER) Platform::DispatchMessageW(message);
  }
}

WizardPage* AntiTamperPage(WTLWidgets::Object* parent) {
  return new PageAntiTamperProtection(parent, SecurityLogic().logic);
}

// Shows the page as it looks after a refusal. The error is handed to the page's check directly, so
// no password is compared and the typed text has no bearing on the result.
void RefuseAntiTamperPassword(WizardPage* page) {
  auto* antiTamper = static_cast<PageAntiTamperProtection*>(page);
  antiTamper->GetPasswordBox()->SetEditText(L"not-the-password");
  antiTamper->GetCheck().OnError(Common::Error(COMMON_ERROR_LOCATION, 0x627578, L"Password is incorrect."));
}

// A command line without options, for a RETRY pressed on a display.
class GalleryCommandLine : public CmdLogic {
 public:
  // The same specification as the dialog's logic, so both work on one set of units. The three
  // option methods agree with each other: the list is empty, no option is present, and a value
  // asked for is an empty string.
  EnterpriseInstaller::SpecificationPtr GetSpecification() override { return SecurityLogic().logic->GetSpecification(); }
  std::vector<CmdOption> GetOptions() override { return {}; }
  bool HasOption(const std::string&) override { return false; }
  std::wstring GetOption(const std::string&) override { return {}; }
};

class ConnectionFailedWindow : public GalleryWindow {
 public:
  // Takes the logic and the managements from the shared pair, so the first such window of a run
  // may be what writes the units and sets up the logic.
  explicit ConnectionFailedWindow(bool proxyShown)
      : proxyShown_(proxyShown),
        dialog_(std::make_shared<DeviceFlowConnectionFailedDialog>(
            nullptr, SecurityLogic().logic, SecurityLogic().managements, std::make_shared<GalleryCommandLine>())) {}
  Platform::HWND Create() override {
    // Centred on an owner as tall as the dialog with its panel shown, so on a
    // display the panel opens at the top of the screen instead of above it.
    const std::int32_t width = dialog_->GetCurrentWidth();
    dialog_->SetOwnerRect({0, 0, width, dialog_->GetCollapsedHeight() + dialog_->GetPanelHeight()});
    Platform::HWND window = dialog_->Create(nullptr);
    // The controls are reached only after Create() has succeeded; on failure the null window is
    // returned with nothing filled. The fields are set before the panel is toggled open.
    if (window && proxyShown_) {
      dialog_->GetUseProxyBox()->SetChecked(true);
      dialog_->GetEdit(kProxyHostControl)->SetEditText(L"proxy.example");
      dialog_->GetEdit(kProxyPortControl)->SetEditText(L"3128");
      dialog_->GetEdit(kProxyLoginControl)->SetEditText(L"backup");
      dialog_->GetEdit(kProxyPasswordControl)->SetEditText(L"secret");
      dialog_->ToggleProxySettings();
    }
    return window;
  }
  std::intptr_t Run() override { return Platform::RunModalLoop(dialog_->GetHostWindow()); }

 private:
  bool proxyShown_;
  std::shared_ptr<DeviceFlowConnectionFailedDialog> dialog_;
};

}  // namespace

// The lambdas capture nothing and do their work when called, so listing the pages neither writes
// the units nor creates a window.
std::vector<GalleryWindowPage> SecurityPageWindows() {
  return {
      {"page-enhanced-security",
       [] { return PageAreaWindow(&EnhancedSecurityPage, &TypeEnhancedSecurityPassword); }},
      {"page-enhanced-security-validating",
       [] {
         // Types the password but does not wait for the validation. With the silent service, the
         // loop of TypeEnhancedSecurityPassword would hold the window back for up to an hour.
         return PageAreaWindow(&EnhancedSecurityPageWithoutAnswers, [](WizardPage* page) { TypePassword(page); });
       }},
      {"page-uninstall-password", [] { return PageAreaWindow(&AntiTamperPage, &RefuseAntiTamperPassword); }},
      {"page-uninstall-password-checking",
       [] {
         return PageAreaWindow(&AntiTamperPage, [](WizardPage* page) {
           // The cast relies on AntiTamperPage being the maker in the same call, as do the casts
           // in the other page callbacks.
           ShowChecking(static_cast<PageAntiTamperProtection*>(page)->GetCheck());
         });
       }},
      {"dialog-connection-failed",
       []() -> std::unique_ptr<GalleryWindow> { return std::make_unique<ConnectionFailedWindow>(false); }},
      {"dialog-connection-failed-proxy",
       []() -> std::unique_ptr<GalleryWindow> { return std::make_unique<ConnectionFailedWindow>(true); }},
  };
}

}  // namespace SampleWindow
