// The wizard's settings pages on its roads over the sample set of a fresh
// machine: the summary and the pages it opens, a setting in error shown
// alone, the transform road, Modify through the component page and the
// upgrade to the next sample set; each ends on the completed page.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/command_line/processor_cmd_logic.h"
#include "app/gui/wizard_roads.h"
#include "app/installer_options.h"
#include "core/strings/text_conversion.h"
#include "installer/framework/disk/disk_usage_management.h"
#include "installer/framework/settings/product_settings.h"
#include "platform/registry/registry.h"
#include "support/build_paths.h"
#include "support/file_text.h"
#include "support/peer_fixture.h"
#include "support/specification_tables.h"
#include "ui/widgets/factory/format_size.h"
#include "ui/wizard/accounts/logon_account_page.h"
#include "ui/wizard/components/select_components_page.h"
#include "ui/wizard/ids/command_ids.h"
#include "ui/wizard/retry/retry_connection_dialog.h"
#include "ui/wizard/settings/drive_lines.h"
#include "ui/wizard/settings/http_proxy_page.h"
#include "ui/wizard/settings/installation_path_page.h"

namespace OrvaInstaller {
namespace {

constexpr char kRoadProxyUser[] = "agent";
constexpr char kRoadProxyPassword[] = "road-Pr0xy-pw";

// The wizard's inputs with the command line's options, as the program
// makes them, so that the registration page exists too.
OrvaWizardInputs SettingsRoadInputs(const std::wstring& extraOptions = L"",
                                    const std::wstring& installationFiles = TestSupport::kSampleSetupFolder) {
  auto processor = InstallerOptions(L"--installation-files=" + installationFiles +
                                    L" --reg-token=T --reg-address=https://cloud.test" + extraOptions);
  OrvaWizardInputs inputs = CreateOrvaWizardInputs(processor);
  inputs.options = std::make_shared<ProcessorCmdLogic>(processor, inputs.logic);
  return inputs;
}

// The summary block whose link opens a page of that type.
template <typename Page>
SettingsPanel* SummaryBlockOf(const OrvaWizard& wizard) {
  for (SettingsPanel* panel : wizard.GetSettingsPages().summary->GetPanels()) {
    if (dynamic_cast<Page*>(panel->GetPage())) return panel;
  }
  return nullptr;
}

template <typename Page>
Page* SummaryPageOf(const OrvaWizard& wizard) {
  SettingsPanel* block = SummaryBlockOf<Page>(wizard);
  return block ? dynamic_cast<Page*>(block->GetPage()) : nullptr;
}

std::string RoadMsiLog(const wchar_t* package) {
  return TestSupport::ReadFile(MachineHostPath(std::wstring(L"C:\\Logs\\") + package + L".msi.log"));
}

bool RoadLogMentions(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Clicks the check box of the component page's row with that name; a row's
// check box comes just before its name.
void ToggleRoadComponent(PagesTest::WizardDriver& driver, const std::wstring& name) {
  std::uint32_t box = 0, lastBox = 0;
  for (const PagesTest::Widget& widget : driver.Visible()) {
    if (widget.id >= kFirstComponentRowCommand && widget.id < kFirstComponentRowCommand + 10) lastBox = widget.id;
    if (widget.text == name) box = lastBox;
  }
  ASSERT_NE(box, 0u) << driver.Describe();
  driver.ClickCommand(box);
}

class WizardSettingsRoads : public WizardRoads {};

// Customize: the folder and the proxy changed through the summary's links
// reach the installed products.
TEST_F(WizardSettingsRoads, TheFolderAndProxyChangedOnTheSummaryReachTheInstallation) {
  NetTest::TinyproxyPeer proxy;
  ORVA_REQUIRE_PEER(proxy.Start(kRoadProxyUser, kRoadProxyPassword));
  const std::wstring port = std::to_wstring(proxy.Port());
  OnUiThread([&] {
    OrvaWizardInputs inputs = SettingsRoadInputs();
    const InstallerLogicPtr logic = inputs.logic;
    Shown shown(std::move(inputs));
    PagesTest::WizardDriver& driver = shown.driver;
    ASSERT_TRUE(driver.WaitForPage(shown.wizard.GetInstallPage())) << driver.Describe();
    driver.ClickCommand(kCustomizeCommand);
    PageInstallationSettings* summary = shown.wizard.GetSettingsPages().summary;
    ASSERT_TRUE(driver.WaitForPage(summary)) << driver.Describe();
    EXPECT_TRUE(driver.Shows("button", L"Install"));
    // The path block: the folder, then the space each drive keeps after
    // the installation.
    std::wstring pathBlock = logic->GetProductSettings()->GetTargetDir();
    const std::vector<DriveUsage> drives = ShownDrives(logic->GetDiskUsageManagement()->GetDrivesUsage());
    ASSERT_FALSE(drives.empty());
    for (const DriveUsage& drive : drives) {
      pathBlock += L"\nMore than " + WTLWidgets::FormatSize(static_cast<std::int64_t>(drive.required)) +
                   L" required on " + drive.drive + L":";
    }
    EXPECT_EQ(SummaryBlockOf<PageInstallationPath>(shown.wizard)->GetValueLabel()->GetText(), pathBlock);
    // The sample set keeps its files on the drive meanwhile: the figure that
    // stays is the smaller one.
    EXPECT_LT(drives[0].required, drives[0].requiredWithTemp);

    driver.ClickObject(SummaryBlockOf<PageInstallationPath>(shown.wizard)->GetLink());
    ASSERT_TRUE(driver.WaitForPage(SummaryPageOf<PageInstallationPath>(shown.wizard))) << driver.Describe();
    driver.Type(kFolderEditControl, L"C:\\Custom\\Orva");
    driver.ClickCommand(kSettingsDoneCommand);
    ASSERT_TRUE(driver.WaitForPage(summary)) << driver.Describe();
    // The folder, then the space the new computation found it needs.
    EXPECT_EQ(SummaryBlockOf<PageInstallationPath>(shown.wizard)->GetValueLabel()->GetText().rfind(L"C:\\Custom\\Orva\n", 0),
              0u)
        << driver.Describe();

    driver.ClickObject(SummaryBlockOf<PageHttpProxySettings>(shown.wizard)->GetLink());
    ASSERT_TRUE(driver.WaitForPage(SummaryPageOf<PageHttpProxySettings>(shown.wizard))) << driver.Describe();
    driver.ClickCommand(kUseProxyCommand);
    driver.Type(kProxyHostControl, L"127.0.0.1");
    driver.Type(kProxyPortControl, port);
    driver.Type(kProxyLoginControl, Common::Utf8ToWString(kRoadProxyUser));
    driver.Type(kProxyPasswordControl, Common::Utf8ToWString(kRoadProxyPassword));
    driver.ClickCommand(kSettingsDoneCommand);
    ASSERT_TRUE(driver.WaitForPage(summary)) << driver.Describe();
    EXPECT_TRUE(driver.Shows("label", L"127.0.0.1:" + port)) << driver.Describe();

    driver.ClickCommand(kInstallFromSummaryCommand);
    ASSERT_TRUE(driver.WaitForPage(shown.wizard.GetCompleted())) << driver.Describe();
    EXPECT_TRUE(driver.Shows("label", L"The installation was successful.")) << driver.Describe();
  });
  EXPECT_EQ(InstalledSampleProducts(), 3);
  EXPECT_TRUE(std::filesystem::is_directory(MachineHostPath(L"C:\\Custom\\Orva\\AgentCore")));
  EXPECT_FALSE(std::filesystem::exists(MachineHostPath(L"C:\\Program Files\\Quorbel")));
  const std::string log = RoadMsiLog(L"AgentCore");
  EXPECT_TRUE(RoadLogMentions(log, "Property(S): HTTP_PROXY_ADDRESS = 127.0.0.1")) << log;
  EXPECT_TRUE(RoadLogMentions(log, "Property(S): HTTP_PROXY_PORT = " + Common::WideToUtf8String(port))) << log;
  EXPECT_TRUE(RoadLogMentions(log, std::string("Property(S): HTTP_PROXY_LOGIN = ") + kRoadProxyUser)) << log;
  // The typed password reaches no log of the run.
  for (const auto& entry : std::filesystem::directory_iterator(MachineHostPath(L"C:\\Logs"))) {
    EXPECT_FALSE(RoadLogMentions(TestSupport::ReadFile(entry.path().string()), kRoadProxyPassword))
        << entry.path().string();
  }
}

// A custom logon account without a login is the one setting in error:
// Install shows its page alone, and its Done installs.
TEST_F(WizardSettingsRoads, TheOneSettingInErrorIsShownAloneAndItsDoneInstalls) {
  OnUiThread([&] {
    OrvaWizardInputs inputs = SettingsRoadInputs();
    const InstallerLogicPtr logic = inputs.logic;
    Shown shown(std::move(inputs));
    PagesTest::WizardDriver& driver = shown.driver;
    ASSERT_TRUE(driver.WaitForPage(shown.wizard.GetInstallPage())) << driver.Describe();
    // The command line refuses a custom account without its login.
    logic->GetSpecification()->Get(L"agentCore")->SetProperty("settings.serviceUser.account", L"custom");
    driver.ClickCommand(kInstallCommand);
    ASSERT_TRUE(driver.WaitForPage(SummaryPageOf<PageLogonAccount>(shown.wizard))) << driver.Describe();
    EXPECT_FALSE(shown.wizard.GetSettingsPages().summary->IsVisible());

    driver.ClickText(L"Use service user accounts");
    driver.ClickCommand(kSettingsAcceptedCommand);
    ASSERT_TRUE(driver.WaitForPage(shown.wizard.GetCompleted())) << driver.Describe();
    EXPECT_TRUE(driver.Shows("label", L"The installation was successful.")) << driver.Describe();
  });
  EXPECT_EQ(InstalledSampleProducts(), 3);
  EXPECT_TRUE(RoadLogMentions(RoadMsiLog(L"AgentCore"), "Property(S): USE_SYSTEM_ACCOUNT = 1")) << RoadMsiLog(L"AgentCore");
}

// The log of installing a package of the transform folder with its
// transform, where the engine lists the properties it installs with.
std::string InstallRoadPackageWithTransform(const std::wstring& folder, const std::wstring& package) {
  const std::wstring log = folder + L"\\" + package + L".log";
  std::thread([&] {
    ASSERT_EQ(Platform::MsiEnableLog(Platform::Win32::INSTALLLOGMODE_VERBOSE |
                                         Platform::Win32::INSTALLLOGMODE_PROPERTYDUMP,
                                     log.c_str(), 0),
              0u);
    EXPECT_EQ(Platform::MsiInstallProduct(folder + L"\\" + package, L"TRANSFORMS=" + package + L".mst"), 0u);
    Platform::MsiEnableLog(0, nullptr, 0);
  }).join();
  return TestSupport::ReadFile(MachineHostPath(log));
}

// Generate from the Install page: the summary in transform mode, where the
// folder is changed, the transform folder page, then one transform per
// package in the chosen folder and nothing installed; the engine that
// applies a transform installs into the folder chosen on the page.
TEST_F(WizardSettingsRoads, TheTransformRoadWritesTransformsWithTheChoicesAndInstallsNothing) {
  OnUiThread([&] {
    Shown shown(SettingsRoadInputs());
    PagesTest::WizardDriver& driver = shown.driver;
    ASSERT_TRUE(driver.WaitForPage(shown.wizard.GetInstallPage())) << driver.Describe();
    driver.ClickCommand(kGenerateMstCommand);
    PageInstallationSettings* summary = shown.wizard.GetSettingsPages().summary;
    ASSERT_TRUE(driver.WaitForPage(summary)) << driver.Describe();
    EXPECT_TRUE(driver.Shows("label", L"Review the installation settings that will be added to the .mst file"))
        << driver.Describe();
    EXPECT_TRUE(driver.Shows("button", L"Proceed"));

    driver.ClickObject(SummaryBlockOf<PageInstallationPath>(shown.wizard)->GetLink());
    ASSERT_TRUE(driver.WaitForPage(SummaryPageOf<PageInstallationPath>(shown.wizard))) << driver.Describe();
    driver.Type(kFolderEditControl, L"C:\\Deployed\\Orva");
    driver.ClickCommand(kSettingsDoneCommand);
    ASSERT_TRUE(driver.WaitForPage(summary)) << driver.Describe();

    driver.ClickCommand(kInstallFromSummaryCommand);
    ASSERT_TRUE(driver.WaitForPage(shown.wizard.GetSettingsPages().mstPath)) << driver.Describe();
    driver.Type(kFolderEditControl, L"C:\\Transforms");
    driver.ClickCommand(kSettingsDoneCommand);
    ASSERT_TRUE(driver.WaitForPage(shown.wizard.GetCompleted())) << driver.Describe();
    EXPECT_TRUE(driver.Shows("label", L"The operation has been successfully completed.")) << driver.Describe();
  });
  EXPECT_EQ(InstalledSampleProducts(), 0);
  for (const wchar_t* transform : {L"AgentCore.msi.mst", L"AgentForWindows.msi.mst", L"TrayMonitor.msi.mst"}) {
    EXPECT_TRUE(std::filesystem::is_regular_file(MachineHostPath(std::wstring(L"C:\\Transforms\\") + transform)))
        << Common::WideToUtf8String(transform);
  }
  const std::string log = InstallRoadPackageWithTransform(L"C:\\Transforms", L"TrayMonitor.msi");
  EXPECT_TRUE(RoadLogMentions(log, "Property(S): TARGETDIR = C:\\Deployed\\Orva")) << log;
}

// The titles of the summary's blocks the window shows, top to bottom.
std::vector<std::wstring> ShownBlockTitles(PagesTest::WizardDriver& driver) {
  static const std::set<std::wstring> blockTitles = {
      L"What to install",   L"Registration settings",      L"vCenter Server or ESXi host", L"Installation path",
      L"HTTP proxy server", L"Logon account for the agent service"};
  std::vector<std::wstring> shown;
  for (const PagesTest::Widget& widget : driver.Visible()) {
    if (widget.kind == "label" && blockTitles.count(widget.text)) shown.push_back(widget.text);
  }
  return shown;
}

// The title corner's language link, when the window shows it.
bool ShowsLanguageLink(PagesTest::WizardDriver& driver) {
  for (const PagesTest::Widget& widget : driver.Visible()) {
    if (widget.id == kLanguageLinkCommand && widget.height > 0) return driver.Shows("label", L"Setup language");
  }
  return false;
}

// Each road's summary as it first shows: its blocks, and no language link
// beside it, neither where the summary follows the Install page nor where a
// build that registers by script starts on it. Back from a settings page
// brings the link, on every road.
TEST_F(WizardSettingsRoads, EachRoadsSummaryShowsItsBlocksWithoutTheLanguageLink) {
  // No ESX host (no VMware agent), one logon account (not a domain
  // controller); a build that registers by script has no registration block.
  const std::vector<std::wstring> blocks = {L"What to install", L"Registration settings", L"Installation path",
                                            L"Logon account for the agent service", L"HTTP proxy server"};
  const std::vector<std::wstring> scriptBlocks = {L"What to install", L"Installation path",
                                                  L"Logon account for the agent service", L"HTTP proxy server"};
  const struct {
    const char* name;
    std::wstring options;
    // The Install page's command that opens the summary; 0: the summary is
    // the first page.
    std::uint32_t fromInstallPage;
    std::wstring doneCaption;
    std::vector<std::wstring> blocks;
  } roads[] = {
      {"customise", L"--reg-token=T --reg-address=https://cloud.test", kCustomizeCommand, L"Install", blocks},
      {"transform files", L"--reg-token=T --reg-address=https://cloud.test", kGenerateMstCommand, L"Proceed", blocks},
      {"registration by script", L"--registration=script --reg-script=C:\\register.cmd --reg-address=https://cloud.test",
       0, L"Proceed", scriptBlocks},
  };
  for (const auto& road : roads) {
    OnUiThread([&] {
      SCOPED_TRACE(road.name);
      auto processor = SampleSetOptions(road.options);
      OrvaWizardInputs inputs = CreateOrvaWizardInputs(processor);
      inputs.options = std::make_shared<ProcessorCmdLogic>(processor, inputs.logic);
      Shown shown(std::move(inputs));
      PagesTest::WizardDriver& driver = shown.driver;
      if (road.fromInstallPage != 0) {
        ASSERT_TRUE(driver.WaitForPage(shown.wizard.GetInstallPage())) << driver.Describe();
        driver.ClickCommand(road.fromInstallPage);
      }
      PageInstallationSettings* summary = shown.wizard.GetSettingsPages().summary;
      ASSERT_TRUE(driver.WaitForPage(summary)) << driver.Describe();
      EXPECT_TRUE(driver.Shows("button", road.doneCaption)) << driver.Describe();
      EXPECT_EQ(ShownBlockTitles(driver), road.blocks) << driver.Describe();
      EXPECT_FALSE(ShowsLanguageLink(driver)) << driver.Describe();

      driver.ClickObject(SummaryBlockOf<PageInstallationPath>(shown.wizard)->GetLink());
      ASSERT_TRUE(driver.WaitForPage(SummaryPageOf<PageInstallationPath>(shown.wizard))) << driver.Describe();
      EXPECT_FALSE(ShowsLanguageLink(driver));
      driver.ClickCommand(kInstallationPathBackCommand);
      ASSERT_TRUE(driver.WaitForPage(summary)) << driver.Describe();
      EXPECT_TRUE(ShowsLanguageLink(driver));
    });
  }
}

// Customize, then the components block: the component page's Done runs the
// disk-space check, which returns to the summary of a new installation; a
// component taken away there is not installed.
TEST_F(WizardSettingsRoads, AComponentTakenAwayOnTheSummaryIsNotInstalled) {
  OnUiThread([&] {
    OrvaWizardInputs inputs = SettingsRoadInputs();
    Shown shown(std::move(inputs));
    PagesTest::WizardDriver& driver = shown.driver;
    ASSERT_TRUE(driver.WaitForPage(shown.wizard.GetInstallPage())) << driver.Describe();
    driver.ClickCommand(kCustomizeCommand);
    PageInstallationSettings* summary = shown.wizard.GetSettingsPages().summary;
    ASSERT_TRUE(driver.WaitForPage(summary)) << driver.Describe();
    driver.ClickObject(SummaryBlockOf<PageSelectComponents>(shown.wizard)->GetLink());
    ASSERT_TRUE(driver.WaitForPage(shown.wizard.GetSettingsPages().components)) << driver.Describe();
    ToggleRoadComponent(driver, L"Tray Monitor");
    driver.ClickCommand(kComponentsDoneCommand);
    ASSERT_TRUE(driver.WaitForPage(summary)) << driver.Describe();
    EXPECT_EQ(SummaryBlockOf<PageSelectComponents>(shown.wizard)->GetValueLabel()->GetText().find(L"Tray Monitor"),
              std::wstring::npos)
        << driver.Describe();

    driver.ClickCommand(kInstallFromSummaryCommand);
    ASSERT_TRUE(driver.WaitForPage(shown.wizard.GetCompleted())) << driver.Describe();
    EXPECT_TRUE(driver.Shows("label", L"The installation was successful.")) << driver.Describe();
  });
  EXPECT_EQ(InstalledSampleProducts(), 2);
  std::thread([] {
    EXPECT_NE(Platform::MsiQueryProductState(kSampleProductCodes[2]), Platform::Win32::INSTALLSTATE_DEFAULT);
  }).join();
}

// Modify on an installed machine opens the component page; a component taken
// away is removed and the others stay.
TEST_F(WizardSettingsRoads, ModifyOpensTheComponentPageAndRemovesTheComponentTakenAway) {
  InstallThroughTheWizard();
  ASSERT_EQ(InstalledSampleProducts(), 3);
  OnUiThread([&] {
    OrvaWizardInputs inputs = SettingsRoadInputs();
    Shown shown(std::move(inputs));
    PagesTest::WizardDriver& driver = shown.driver;
    ASSERT_TRUE(driver.WaitForPage(shown.wizard.GetRepairPage())) << driver.Describe();
    driver.ClickCommand(kModifyCommand);
    ASSERT_TRUE(driver.WaitForPage(shown.wizard.GetSettingsPages().components)) << driver.Describe();
    ToggleRoadComponent(driver, L"Tray Monitor");
    driver.ClickCommand(kComponentsDoneCommand);
    ASSERT_TRUE(driver.WaitForPage(shown.wizard.GetCompleted())) << driver.Describe();
    EXPECT_TRUE(driver.Shows("label", L"The installation was successfully modified.")) << driver.Describe();
  });
  EXPECT_EQ(InstalledSampleProducts(), 2);
  std::thread([] {
    EXPECT_NE(Platform::MsiQueryProductState(kSampleProductCodes[2]), Platform::Win32::INSTALLSTATE_DEFAULT);
  }).join();
}

// The next sample set over the installed one: the Update page, and its
// button replaces every product.
TEST_F(WizardSettingsRoads, TheUpdatePageUpgradesToTheNextSampleSet) {
  InstallThroughTheWizard();
  ASSERT_EQ(InstalledSampleProducts(), 3);
  std::thread([] {
    Platform::HKEY key = nullptr;
    ASSERT_EQ(Platform::RegCreateKeyEx(Platform::HKEY_LOCAL_MACHINE, L"SOFTWARE\\Quorbel\\Installer\\Debug", 0,
                                       nullptr, 0, Platform::Win32::KEY_ALL_ACCESS, nullptr, &key, nullptr),
              0);
    const std::wstring one = L"1";
    ASSERT_EQ(Platform::RegSetValueEx(key, L"AllowAlienInstallationFiles", 0, Platform::Win32::REG_SZ,
                                      reinterpret_cast<const std::uint8_t*>(one.c_str()), 4),
              0);
    Platform::RegCloseKey(key);
  }).join();
  const std::wstring nextSet = Platform::HostPathToWindows(TestSupport::SamplesDir() + "/files-next");
  OnUiThread([&] {
    Shown shown(SettingsRoadInputs(L"", nextSet));
    PagesTest::WizardDriver& driver = shown.driver;
    ASSERT_TRUE(driver.WaitForPage(shown.wizard.GetUpdatePage())) << driver.Describe();
    driver.ClickCommand(kInstallCommand);
    ASSERT_TRUE(driver.WaitForPage(shown.wizard.GetCompleted())) << driver.Describe();
    EXPECT_TRUE(driver.Shows("label", L"The update completed successfully.")) << driver.Describe();
  });
  // The next set's products replaced the first set's.
  EXPECT_EQ(InstalledSampleProducts(), 0);
  EXPECT_TRUE(std::filesystem::is_directory(MachineHostPath(L"C:\\Program Files\\Quorbel\\AgentCore")));
}

}  // namespace
}  // namespace OrvaInstaller
