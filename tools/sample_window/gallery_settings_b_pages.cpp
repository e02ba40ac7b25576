// Gallery pages of the component, logon-account, ESX host, registration and
// trust-failed pages, each over an installer logic whose installation files
// are a small set of units written onto the gallery's machine.

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "cloud/settings/cloud_vesk_managements.h"
#include "core/error/error.h"
#include "installer/domain/files/directory_installation_files.h"
#include "installer/domain/trust/file_trust.h"
#include "installer/framework/logic/installer_logic.h"
#include "platform/files/drive_map.h"
#include "platform/window/message_loop.h"
#include "ui/widgets/design/palette.h"
#include "ui/widgets/dpi.h"
#include "ui/widgets/host_root.h"
#include "ui/wizard/accounts/logon_account_dc_page.h"
#include "ui/wizard/accounts/logon_account_page.h"
#include "ui/wizard/components/select_components_page.h"
#include "ui/wizard/esx/esx_host_page.h"
#include "ui/wizard/registration/registration_settings_page.h"
#include "ui/wizard/trust/trust_verification_failed_page.h"
#include "vsphere/connection/vix_error.h"
#include "gallery_checks.h"
#include "gallery_wizard_pages.h"

namespace SampleWindow {

namespace {

using namespace OrvaInstaller;

// Each record is one unit, found by its id field. The page makers below pass those ids, so
// renaming a record here means renaming it there too. The units cover different cases: agentForSql
// and trayMonitor are selected, commandLine is not, and mediaBuilder is disabled with a reason.
// The text starts right after the opening bracket because an XML declaration must be the first
// thing in its document.
constexpr char kGalleryUnits[] = R"units(<?xml version="1.0" encoding="UTF-8"?>
<root><installer><db>
<record><field name="id" value="metaInformation"/><field name="version" value="1.0.0"/></record>
<record><field name="id" value="product"/><field name="settings.language" value="en"/>
  <field name="settings.targetDir" value="C:\Program Files\Quorbel"/></record>
<record><field name="id" value="installationFiles"/><field name="settings.source" value=""/>
  <field name="settings.skipFileTrustVerification" value="0"/></record>
<record><field name="id" value="registration"/><field name="settings.mode" value="by-credentials"/>
  <field name="settings.address" value="https://cloud.example"/><field name="settings.dcAddress" value="https://dc.example"/>
  <field name="settings.login" value="ann@example.com"/><field name="settings.password" value="" attributes="hidden"/>
  <field name="settings.regToken" value="" attributes="hidden"/></record>
<record><field name="id" value="httpProxy"/><field name="displayName" value="HTTP proxy settings"/>
  <field name="selection.state" value="1"/><field name="selection.supportive" value="1"/>
  <field name="settings.mode" value="system"/><field name="settings.address" value=""/>
  <field name="settings.login" value=""/><field name="settings.password" value="" attributes="hidden"/>
  <field name="settings.useForInternalCommunications" value="0"/></record>
<record><field name="id" value="agentCore"/><field name="displayName" value="Agent Core"/>
  <field name="registration" value="1"/><field name="selection.state" value="1"/>
  <field name="selection.supportive" value="1"/><field name="settings.serviceUser.account" value="custom"/>
  <field name="settings.serviceUser.login" value="CONTOSO\backup-svc"/>
  <field name="settings.serviceUser.password" value="" attributes="hidden"/>
  <field name="settings.serviceUser.administratorIsPrefered" value="1"/></record>
<record><field name="id" value="agentForSql"/><field name="displayName" value="Agent for SQL Server"/>
  <field name="note" value="(requires Microsoft SQL Server)"/>
  <field name="selection.state" value="1"/><field name="selection.depends" value="agentCore"/></record>
<record><field name="id" value="commandLine"/><field name="displayName" value="Command-Line Tool"/>
  <field name="selection.state" value="0"/><field name="selection.depends" value="agentCore"/></record>
<record><field name="id" value="trayMonitor"/><field name="displayName" value="Tray Monitor"/>
  <field name="selection.state" value="1"/><field name="selection.depends" value="agentCore"/></record>
<record><field name="id" value="mediaBuilder"/><field name="displayName" value="Bootable Media Builder"/>
  <field name="selection.state" value="0"/><field name="selection.disabled" value="1"/>
  <field name="selection.disabled.reason" value="The component cannot be installed in this operating system."/></record>
<record><field name="id" value="agentForEsx"/><field name="displayName" value="Agent for VMware"/>
  <field name="settings.esxServer.host" value="vcenter.example.com"/>
  <field name="settings.esxServer.user" value="administrator@vsphere.local"/>
  <field name="settings.esxServer.password" value="" attributes="hidden"/></record>
<record><field name="id" value="guiTree"/>
  <field name="adjacencyList" value="root: agentForSql, commandLine, trayMonitor, mediaBuilder"/>
  <field name="groups" value=""/></record>
</db></installer></root>
)units";

// Held together because the registration page needs both. The managements pointer is null until
// Logic() fills it from the same installer logic.
struct GalleryLogic {
  std::shared_ptr<InstallerLogic> logic = std::make_shared<InstallerLogic>();
  std::shared_ptr<CloudVeskManagements> managements;
};

// Made once per run, on the gallery's machine.
GalleryLogic& Logic() {
  // The first caller runs this lambda and later callers get the same object, so the pages of one
  // run share a single logic. If a step throws, the static stays unmade and the next call starts
  // again.
  static GalleryLogic made = [] {
    GalleryLogic gallery;
    // The folder goes by two names: here through the host folder that GetDriveFolder gives for
    // drive C, and below as C:\GallerySetup for the installer. A change to one has to be made to
    // the other.
    const std::filesystem::path folder = std::filesystem::path(Platform::GetDriveFolder(L'C')) / "GallerySetup";
    std::filesystem::create_directories(folder);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the logic is initialized from the folder. Opening it also empties a file left by an
    // earlier run.
    std::ofstream(folder / "resource.xml") << kGalleryUnits;
    gallery.managements = UseCloudVeskManagement(*gallery.logic);
    gallery.logic->Initialize(
        std::make_shared<EnterpriseInstaller::DirectoryInstallationFiles>(L"C:\\GallerySetup"), nullptr);
    gallery.logic->SetUpLocalServices();
    return gallery;
  }();
  return made;
}

// The ids repeat the adjacencyList of the guiTree unit, in the same order.
WizardPage* ComponentsPage(WTLWidgets::Object* parent) {
  return new PageSelectComponents(parent, Logic().logic,
                                  {L"agentForSql", L"commandLine", L"trayMonitor", L"mediaBuilder"});
}

WizardPage* LogonAccountPage(WTLWidgets::Object* parent) {
  return new PageLogonAccount(parent, Logic().logic, nullptr, L"agentCore");
}

WizardPage* LogonAccountDcPage(WTLWidgets::Object* parent) {
  return new PageLogonAccountDC(parent, Logic().logic, nullptr, L"agentCore");
}

// The gallery's machine is in no domain: the page is shown with the warning
// of a domain controller.
void WarnAsOnADomainController(WizardPage* page) {
  // Answers for a writable domain controller that is in a domain and has no part in a cluster, in
  // place of asking the real machine. The object ends with this function; only the chosen text
  // goes to the page.
  class DomainController : public MachineType {
   public:
    bool IsReadOnlyDomainController() override { return false; }
    bool IsDomainController() override { return true; }
    bool IsDomainMember() override { return true; }
    bool IsHyperVClusterNode() override { return false; }
    bool HasClusteredSqlServer() override { return false; }
  } controller;
  // The cast is unchecked, so this function may be paired only with a maker that returns a
  // PageLogonAccountDC, as the table below does.
  static_cast<PageLogonAccountDC*>(page)->GetWarning()->SetText(ChooseLogonAccountWarning(controller, false));
}

WizardPage* EsxHostPage(WTLWidgets::Object* parent) { return new PageEsxHost(parent, Logic().logic); }

// Both Logic() calls return the same object, so the page gets the managements that belong to its
// logic.
WizardPage* RegistrationPage(WTLWidgets::Object* parent) {
  return new PageRegistrationSettings(parent, Logic().logic, Logic().managements, nullptr);
}

void CheckEsxHost(WizardPage* page) { ShowChecking(static_cast<PageEsxHost*>(page)->GetCheck()); }

// The host refused the log-in.
void RefuseEsxLogin(WizardPage* page) {
  // No log-in is tried here: a ready-made error goes straight to the check's error handler, so the
  // refusal needs no host to answer.
  static_cast<PageEsxHost*>(page)->GetCheck().OnError(
      Common::Error(COMMON_ERROR_LOCATION, 0x53012B, L"The user name or password is incorrect."));
}

// The host showed a certificate of its own making, which the machine does
// not trust: the page offers to trust it by its fingerprint.
void DistrustEsxCertificate(WizardPage* page) {
  // Takes the same way as RefuseEsxLogin with a different error. The host name repeats
  // settings.esxServer.host of the agentForEsx unit, so the two have to be changed together.
  static_cast<PageEsxHost*>(page)->GetCheck().OnError(VirtualWareRaw::MakeCertificateRefusedError(
      COMMON_ERROR_LOCATION, "vcenter.example.com", false,
      "3B:70:9E:1C:D4:52:A8:0F:6E:91:C3:27:B5:4D:E8:06:F2:19:7A:CB:60:35:9D:E4:81:2F:B7:4C:0A:D6:93:5E"));
}

void CheckRegistration(WizardPage* page) { ShowChecking(static_cast<PageRegistrationSettings*>(page)->GetCheck()); }

void RefuseRegistration(WizardPage* page) {
  static_cast<PageRegistrationSettings*>(page)->GetCheck().OnError(
      Common::Error(COMMON_ERROR_LOCATION, 0x627000, L"The user name or password is incorrect."));
}

// Gets its error from a real verification: writes a file that is no signed package, has it
// verified and hands the thrown error to the page. Should the verification pass, the page comes
// back with no error set.
WizardPage* TrustFailedPage(WTLWidgets::Object* parent) {
  // Calling Logic() here has a second use: it has created the GallerySetup folder by the time the
  // file below is written, and opening a stream does not create folders.
  auto* page = new PageTrustVerificationFailed(parent, Logic().logic);
  const std::filesystem::path folder = std::filesystem::path(Platform::GetDriveFolder(L'C')) / "GallerySetup";
  std::ofstream(folder / "AgentForWindows.msi") << "no signature";
  // Has to come before the verification, so that a decision to skip the check, taken earlier in
  // the run, does not keep the error from being thrown.
  EnterpriseInstaller::ResetTrustSkipDecisionForTesting();
  try {
    EnterpriseInstaller::VerifyInstallationFileTrust(L"C:\\GallerySetup\\AgentForWindows.msi",
                                                     EnterpriseInstaller::TrustCheck::kSignature);
  } catch (const Common::Error& error) {
    page->SetError(error);
  }
  return page;
}

}  // namespace

// Pairs names with makers and builds no page itself. The lambdas capture nothing, which lets them
// convert to the plain function pointer in GalleryWindowPage. The four ESX host entries share one
// page maker and differ in the step, if any, run after the page is shown; so do the three
// registration entries.
std::vector<GalleryWindowPage> SettingsBPageWindows() {
  return {
      {"page-components", [] { return PageAreaWindow(&ComponentsPage); }},
      {"page-logon-account", [] { return PageAreaWindow(&LogonAccountPage); }},
      {"page-logon-account-dc", [] { return PageAreaWindow(&LogonAccountDcPage, &WarnAsOnADomainController); }},
      {"page-esx-host", [] { return PageAreaWindow(&EsxHostPage); }},
      {"page-esx-host-checking", [] { return PageAreaWindow(&EsxHostPage, &CheckEsxHost); }},
      {"page-esx-host-refused", [] { return PageAreaWindow(&EsxHostPage, &RefuseEsxLogin); }},
      {"page-esx-host-untrusted", [] { return PageAreaWindow(&EsxHostPage, &DistrustEsxCertificate); }},
      {"page-registration", [] { return PageAreaWindow(&RegistrationPage); }},
      {"page-registration-checking", [] { return PageAreaWindow(&RegistrationPage, &CheckRegistration); }},
      {"page-registration-refused", [] { return PageAreaWindow(&RegistrationPage, &RefuseRegistration); }},
      {"page-trust-failed", [] { return PageAreaWindow(&TrustFailedPage); }},
  };
}

}  // namespace SampleWindow
