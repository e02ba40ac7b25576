/*
 * Shows the installer's settings pages over a made-up installation held in memory. Each window
 * gets a GallerySettingsLogic of its own, whose services share one set of sample units and whose
 * disk figures, experts and proxy error are fixed. SettingsAWindow makes that logic, switches it
 * to the mst services if asked, and hands PageAreaWindow a function that builds the page plus an
 * optional one that brings it into the state to be shown. Since no logic is shared between
 * windows, a change made in one page does not reach another.
 */
#include <functional>
#include <memory>

#include "core/error/error.h"
#include "gallery_checks.h"
#include "gallery_wizard_pages.h"
#include "installer/domain/experts/component_expert.h"
#include "installer/domain/experts/product_expert.h"
#include "installer/domain/inspection/inspection_operation.h"
#include "installer/domain/inspection/inspector.h"
#include "installer/domain/specification/memory_specification.h"
#include "installer/domain/specification/specification_unit_impl.h"
#include "installer/framework/accounts/account_management.h"
#include "installer/framework/disk/disk_usage_management.h"
#include "installer/framework/logic/installer_logic_base.h"
#include "installer/framework/settings/esx_server_settings_impl.h"
#include "installer/framework/settings/http_proxy_settings.h"
#include "installer/framework/settings/machine_type.h"
#include "installer/framework/settings/product_settings.h"
#include "platform/window/message_loop.h"
#include "ui/widgets/design/palette.h"
#include "ui/widgets/dpi.h"
#include "ui/widgets/host_root.h"
#include "ui/wizard/ids/command_ids.h"
#include "ui/wizard/settings/generate_mst_path_page.h"
#include "ui/wizard/settings/http_proxy_page.h"
#include "ui/wizard/settings/installation_path_page.h"
#include "ui/wizard/settings/installation_settings_page.h"
#include "ui/wizard/settings/panels/esx_panel.h"
#include "ui/wizard/settings/panels/http_proxy_panel.h"
#include "ui/wizard/settings/panels/installation_path_panel.h"
#include "ui/wizard/settings/panels/selected_components_panel.h"
#include "ui/wizard/settings/panels/user_account_panel.h"

namespace SampleWindow {

namespace {

using namespace OrvaInstaller;
namespace EI = EnterpriseInstaller;

// Unsigned and 64 bits wide, so that products such as 35 * 1024 * kGalleryMiB, about 37.6 billion
// bytes, do not overflow.
constexpr std::uint64_t kGalleryMiB = 1024 * 1024;

// Builds one unit from name and value pairs. The id is a property like the others, so each caller
// has to list it.
EI::SpecificationUnitPtr GalleryUnit(std::initializer_list<std::pair<const char*, const wchar_t*>> properties) {
  auto unit = std::make_shared<EI::SpecificationUnitImpl>();
  for (const auto& [name, value] : properties) unit->SetProperty(name, value);
  return unit;
}

// A fresh installation of three components on drives C and D, with a proxy
// that a check refused and an ESX host still missing its password.
std::shared_ptr<EI::MemorySpecification> GallerySpecification() {
  auto units = std::make_shared<EI::MemorySpecification>();
  units->Add(GalleryUnit({{"id", L"product"}, {"settings.targetDir", L"C:\\Program Files\\Quorbel"}}));
  units->Add(GalleryUnit({{"id", L"installationFiles"}, {"settings.cacheDirectory", L"C:\\Transforms"}}));
  units->Add(GalleryUnit({{"id", L"registration"}, {"settings.mode", L"by-token"}}));
  units->Add(GalleryUnit({{"id", L"httpProxy"},
                          {"settings.mode", L"custom"},
                          {"settings.address", L"proxy.example.com:3128"},
                          {"settings.login", L"agent"},
                          {"settings.password", L"gallery"},
                          {"settings.useForInternalCommunications", L"0"}}));
  // The service account is set to new with an empty login and password. This unit and agentForEsx
  // are left out of the guiTree list below, which names the three components alone.
  units->Add(GalleryUnit({{"id", L"agentCore"},
                          {"selection.state", L"1"},
                          {"selection.supportive", L"1"},
                          {"settings.serviceUser.account", L"new"},
                          {"settings.serviceUser.login", L""},
                          {"settings.serviceUser.password", L""}}));
  units->Add(GalleryUnit({{"id", L"agentForEsx"},
                          {"settings.esxServer.host", L"esx01.example.com"},
                          {"settings.esxServer.user", L"root"},
                          {"settings.esxServer.password", L""}}));
  // std::pair turns the literals into pointers, so the three entries have one type although their
  // lengths differ, and the braced list needs that.
  for (const auto& [id, name] :
       {std::pair{L"agentForSql", L"Agent for SQL Server"}, std::pair{L"commandLine", L"Command-Line Tool"},
        std::pair{L"trayMonitor", L"Tray Monitor"}}) {
    units->Add(GalleryUnit({{"id", id}, {"displayName", name}, {"selection.state", L"1"}}));
  }
  // The ids after root have to match the units added in the loop above.
  units->Add(GalleryUnit(
      {{"id", L"guiTree"}, {"adjacencyList", L"root: agentForSql, commandLine, trayMonitor"}, {"groups", L""}}));
  return units;
}

// Disk figures that stay as written: Update() does nothing, so a page that refreshes them gets the
// same picture.
struct GalleryDiskUsage : DiskUsageManagement {
  void Update() override {}
  // Answers from the flag alone and is not worked out from the drives below, so both answers come
  // with the same figures.
  bool HasEnoughSpace() const override { return enough; }
  std::vector<DriveUsage> GetDrivesUsage() const override {
    // C ends with 35 * 1024 MiB, which is 35 GiB, far above its other two figures. D is the tight
    // one: its last figure is 2 MiB against 12 MiB for the others.
    return {{L"C", 180 * kGalleryMiB, 420 * kGalleryMiB, 35 * 1024 * kGalleryMiB},
            {L"D", 12 * kGalleryMiB, 12 * kGalleryMiB, 2 * kGalleryMiB}};
  }
  bool enough = true;
};

// Gives the same answer for every unit, and the three answers fit together: absent now, to be
// installed, present afterwards.
struct GalleryExpert : EI::ComponentExpert {
  std::uint32_t GetInstalledState(const EI::SpecificationUnitPtr&) override { return EI::kFeatureAbsent; }
  std::uint32_t GetAction(const EI::SpecificationUnitPtr&) override { return EI::kActionInstall; }
  std::uint32_t GetResultingState(const EI::SpecificationUnitPtr&) override { return EI::kFeaturePresent; }
};

// Describes a machine without the product. The null product and the three flags have to agree, so
// a change to one calls for a look at the others.
struct GalleryProductExpert : EI::ProductExpert {
  EI::System::ProductPtr GetProduct() const override { return nullptr; }
  bool IsNewInstallation() const override { return true; }
  bool IsMaintenance() const override { return false; }
  bool IsUpgrade() const override { return false; }
};

// The logic the gallery's pages read: its services over the sample units.
class GallerySettingsLogic : public InstallerLogicBase {
 public:
  // The members are initialized before this body runs, so disk_ and proxy_ can be used here. The
  // proxy error is set in every gallery logic, the summary's included, without a server being
  // asked.
  explicit GallerySettingsLogic(bool enoughSpace) {
    disk_->enough = enoughSpace;
    proxy_->SetCheckError(Common::Error(COMMON_ERROR_LOCATION, 0x80070005,
                                        L"The specified HTTP proxy server 'proxy.example.com:3128' requires "
                                        L"authentication. Ensure that you have entered the correct credentials."));
  }
  EI::SpecificationPtr GetSpecification() override { return units_; }
  std::shared_ptr<EI::ComponentExpert> GetComponentExpert() const override { return expert_; }
  std::shared_ptr<EI::ProductExpert> GetProductExpert() const override { return product_; }
  std::shared_ptr<ProductSettings> GetProductSettings() const override { return productSettings_; }
  std::shared_ptr<ESXServerSettings> GetESXServerSettings() const override { return esx_; }
  std::shared_ptr<HttpProxySettings> GetHttpProxySettings() const override { return proxy_; }
  std::shared_ptr<DiskUsageManagement> GetDiskUsageManagement() const override {
    // In mst mode a new object is made at each call and disk_ is not consulted, so the enoughSpace
    // argument has no effect on what this returns.
    if (IsMstMode()) return std::make_shared<DiskUsageManagementMst>();
    return disk_;
  }
  std::shared_ptr<AccountManagement> GetAccountManagement() const override { return accounts_; }
  std::shared_ptr<MachineType> GetMachineType() const override { return machine_; }
  void AddProductInspectors(const std::shared_ptr<EI::InspectionOperation>&) override {}
  std::unique_ptr<EI::Inspector> CreateInspector(const std::wstring&) override { return nullptr; }
  // Both creators are empty, so switching the services makes no management objects in the gallery.
  void CreateMstVeskManagement() override {}
  void CreateLocalVeskManagement() override {}

 private:
  // Members are initialized in the order they are declared. units_ has to stay first and expert_
  // ahead of esx_, or the settings objects would be built from pointers not yet initialized. The
  // product, ESX, proxy and account objects all get this one specification, so they read the same
  // sample values.
  std::shared_ptr<EI::MemorySpecification> units_ = GallerySpecification();
  std::shared_ptr<EI::ComponentExpert> expert_ = std::make_shared<GalleryExpert>();
  std::shared_ptr<EI::ProductExpert> product_ = std::make_shared<GalleryProductExpert>();
  std::shared_ptr<ProductSettings> productSettings_ = std::make_shared<ProductSettings>(units_);
  std::shared_ptr<ESXServerSettings> esx_ = std::make_shared<ESXServerSettingsImpl>(true, units_, expert_);
  std::shared_ptr<HttpProxySettings> proxy_ = std::make_shared<HttpProxySettings>(units_);
  std::shared_ptr<GalleryDiskUsage> disk_ = std::make_shared<GalleryDiskUsage>();
  std::shared_ptr<AccountManagement> accounts_ = std::make_shared<AccountManagement>(units_);
  // The mst machine type is used in both modes, whatever the mst argument of SettingsAWindow says.
  std::shared_ptr<MachineType> machine_ = std::make_shared<MstMachineType>();
};

// Lets the summary run without a wizard around it: a request to show another page is ignored, so a
// press on a panel leaves the summary in place.
struct GallerySummaryWizard : SummaryWizard {
  void ShowPage(WizardPage*) override {}
  bool ReturnsToSummary() const override { return true; }
  void SetSingleSettingsPage(bool) override {}
};

using MakeSettingsAPage = std::function<WizardPage*(WTLWidgets::Object*, const std::shared_ptr<GallerySettingsLogic>&)>;

// One settings page in a window of the page area's size; the logic lives as
// long as the window.
std::unique_ptr<GalleryWindow> SettingsAWindow(MakeSettingsAPage make, bool enoughSpace = true, bool mst = false,
                                               std::function<void(WizardPage*)> shown = {}) {
  auto logic = std::make_shared<GallerySettingsLogic>(enoughSpace);
  // Switched before the page exists, so that the page meets the mst services from its first
  // question on.
  if (mst) logic->SwitchToMstServices();
  // The function keeps its own pointer to the logic. shown is passed on even when it is empty, its
  // default, so PageAreaWindow has to accept an empty function.
  return PageAreaWindow([make = std::move(make), logic](WTLWidgets::Object* parent) { return make(parent, logic); },
                        std::move(shown));
}

// The proxy page after Done with a port out of range: the check's error is
// gone with the edit, the port's message stands under the fields.
void RefuseProxyPort(WizardPage* page) {
  // Only valid for a page made as PageHttpProxySettings, which the page-http-proxy-port entry sees
  // to.
  auto* proxy = static_cast<PageHttpProxySettings*>(page);
  WTLWidgets::HintEditBoxWidget* port = proxy->GetEdit(kProxyPortControl);
  // Above 65535, the highest TCP port. Setting the text is followed by an explicit edit notice and
  // then by Done, the order in which a user's actions would arrive.
  port->SetEditText(L"99999");
  proxy->OnEditChange(kProxyPortControl);
  proxy->OnCommand(kSettingsDoneCommand, false);
}

// Builds the summary by adding its panels one by one, in the order they are to be listed. Panels
// and page share the logic, so they show the same units.
WizardPage* GallerySummary(WTLWidgets::Object* parent, const std::shared_ptr<GallerySettingsLogic>& logic) {
  auto* summary = new PageInstallationSettings(parent, logic, std::make_shared<GallerySummaryWizard>());
  WizardPage* anyPage = summary;
  // This panel also needs the wizard and takes it from the page, so both use the same one.
  summary->AddPanel(std::make_shared<PanelSelectedComponents>(logic, anyPage, summary->GetSummaryWizard()));
  summary->AddPanel(std::make_shared<PanelESX>(logic, anyPage));
  summary->AddPanel(std::make_shared<PanelInstallationPath>(logic, anyPage));
  summary->AddPanel(std::make_shared<PanelUserAccount>(logic, anyPage, PanelUserAccount::kOrdinaryKind, L"agentCore",
                                                       L"Logon account for the agent service", L"Tarnwell Agent User"));
  // Differs from the panel before it in its kind alone: unit, title and account name are the same,
  // so both work on the account settings of agentCore.
  summary->AddPanel(std::make_shared<PanelUserAccount>(logic, anyPage, PanelUserAccount::kDomainControllerKind,
                                                       L"agentCore", L"Logon account for the agent service",
                                                       L"Tarnwell Agent User"));
  summary->AddPanel(std::make_shared<PanelHttpProxySettings>(logic, anyPage));
  return summary;
}

}  // namespace

// Each entry makes its window when called, with a new logic each time. The defaults of
// SettingsAWindow stand for enough space, no mst mode and no further step, and entries name only
// the arguments up to the last one they change.
std::vector<GalleryWindowPage> SettingsAPageWindows() {
  return {
      {"page-settings-summary", [] { return SettingsAWindow(&GallerySummary); }},
      {"page-settings-summary-mst", [] { return SettingsAWindow(&GallerySummary, true, true); }},
      {"page-installation-path",
       [] {
         // The lambda returns a pointer to the page's own class, which std::function converts to
         // WizardPage*.
         return SettingsAWindow(
             [](WTLWidgets::Object* parent, const auto& logic) { return new PageInstallationPath(parent, logic); });
       }},
      {"page-installation-path-short",
       [] {
         // The same page as the entry above, with a logic whose HasEnoughSpace() answers false.
         return SettingsAWindow(
             [](WTLWidgets::Object* parent, const auto& logic) { return new PageInstallationPath(parent, logic); },
             false);
       }},
      {"page-mst-path",
       [] {
         // The first true repeats the default for enoughSpace and is there only to reach the mst
         // argument after it.
         return SettingsAWindow(
             [](WTLWidgets::Object* parent, const auto& logic) { return new PageGenerateMstPath(parent, logic); }, true,
             true);
       }},
      {"page-http-proxy-error",
       [] {
         return SettingsAWindow(
             [](WTLWidgets::Object* parent, const auto& logic) { return new PageHttpProxySettings(parent, logic); });
       }},
      {"page-http-proxy-checking",
       [] {
         // The page is put into its checking state from outside, through its check object, so the
         // picture does not depend on a real proxy check being under way.
         return SettingsAWindow(
             [](WTLWidgets::Object* parent, const auto& logic) { return new PageHttpProxySettings(parent, logic); },
             true, false, [](WizardPage* page) { ShowChecking(static_cast<PageHttpProxySettings*>(page)->GetCheck()); });
       }},
      {"page-http-proxy-port",
       [] {
         return SettingsAWindow(
             [](WTLWidgets::Object* parent, const auto& logic) { return new PageHttpProxySettings(parent, logic); },
             true, false, &RefuseProxyPort);
       }},
  };
}

}  // namespace SampleWindow
