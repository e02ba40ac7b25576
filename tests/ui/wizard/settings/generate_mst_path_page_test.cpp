// The transform output folder page on the headless window system.

#include "ui/wizard/settings/generate_mst_path_page.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/strings/text_conversion.h"
#include "platform/files/drive_map.h"
#include "support/machine_fixture.h"
#include "ui/wizard/flow/installation_wizard_base.h"
#include "ui/wizard/ids/command_ids.h"
#include "ui/wizard/support/scripted_folder_chooser.h"
#include "ui/wizard/support/settings_logic.h"
#include "ui/wizard/support/settings_page_host.h"

namespace {

using namespace OrvaInstaller;
using SettingsTest::SettingsPageHost;
using SettingsTest::SettingsLogic;

// Checks how a page for choosing an output folder reads, validates and stores that folder. The
// fixture stores a known folder and switches the settings to transform mode before it shows the
// page, so each test begins with that folder in the box. Tests then edit the box or browse, press
// a button, and compare the stored setting and the commands that reached the host.
constexpr wchar_t kMstPageSavedFolder[] = L"C:\\Transforms";

class GenerateMstPathPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Stored before the page is shown, because the box is filled from the setting.
    logic->Set(L"installationFiles", "settings.cacheDirectory", kMstPageSavedFolder);
    logic->SwitchToMstServices();
    page = new PageGenerateMstPath(&host, logic);
    page->Hide();
    host.ShowAsWizard(page);
  }
  std::wstring Stored() {
    return logic->GetSpecification()->Get(L"installationFiles")->GetProperty("settings.cacheDirectory");
  }

  TestMachine machine;
  std::shared_ptr<SettingsLogic> logic =
      std::make_shared<SettingsLogic>(SettingsTest::MakeSettingsSpecification(L"C:\\Q"));
  SettingsPageHost host;
  PageGenerateMstPath* page = nullptr;
};

TEST_F(GenerateMstPathPageTest, GenerateStoresTheFolderAndGoesOn) {
  EXPECT_EQ(page->GetFolderEdit()->GetEditText(), kMstPageSavedFolder);
  EXPECT_TRUE(host.Shows("label", L"Save the files to"));
  host.Replace(kFolderEditControl, L"C:\\Out");
  host.Press(L"Generate");
  EXPECT_EQ(Stored(), L"C:\\Out");
  // Generate moves the wizard forward with kNextCommand, while Back on this page reports
  // kSettingsAcceptedCommand.
  EXPECT_EQ(host.commands, std::vector<std::uint32_t>{kNextCommand});
}

TEST_F(GenerateMstPathPageTest, GenerateRefusesFoldersThatCannotHoldTheFiles) {
  // Written through the folder that backs the emulated C drive, so that C:\out.mst names a file
  // there. The temporary stream closes at the end of the statement, before the loop looks at the
  // path.
  std::ofstream(std::filesystem::path(Platform::GetDriveFolder(L'C')) / "out.mst") << "x";
  // One reason for refusal each: a relative path, the two wildcards, an existing file, a drive
  // that is absent, a dot-dot component and an empty box.
  for (const std::wstring folder :
       {L"Out", L"C:\\Out\\*", L"C:\\O?t", L"C:\\out.mst", L"Q:\\Out", L"C:\\a\\..\\Out", L""}) {
    SCOPED_TRACE(Common::WideToUtf8String(folder));
    host.Replace(kFolderEditControl, folder);
    EXPECT_FALSE(host.IsEnabled(L"Generate"));
    // Sent straight to the page, since a disabled button cannot be pressed; the page has to refuse
    // the command by itself.
    page->OnCommand(kSettingsDoneCommand, false);
  }
  EXPECT_EQ(Stored(), kMstPageSavedFolder);
  EXPECT_TRUE(host.commands.empty());
}

TEST_F(GenerateMstPathPageTest, BackAfterEditingLeavesTheSettingAsItWas) {
  host.Replace(kFolderEditControl, L"C:\\Elsewhere");
  host.Press(L"Back");
  EXPECT_EQ(Stored(), kMstPageSavedFolder);
  EXPECT_EQ(host.commands, std::vector<std::uint32_t>{kSettingsAcceptedCommand});
}

TEST_F(GenerateMstPathPageTest, BrowseCancelledLeavesTheText) {
  // It starts without an answer, which the page takes as a cancelled dialog, so the first click
  // leaves the box alone.
  SettingsTest::ScriptedFolderChooser chooser;
  host.ClickObject(page->GetBrowseButton());
  EXPECT_EQ(page->GetFolderEdit()->GetEditText(), kMstPageSavedFolder);
  // A path the shell's buffer cannot hold is no choice either.
  chooser.answer = L"C:\\" + std::wstring(300, L'a');
  host.ClickObject(page->GetBrowseButton());
  EXPECT_EQ(page->GetFolderEdit()->GetEditText(), kMstPageSavedFolder);
  // A good answer after two refused ones shows that the unchanged text came from the answers and
  // not from a Browse button that does nothing.
  chooser.answer = L"C:\\Picked";
  host.ClickObject(page->GetBrowseButton());
  EXPECT_EQ(page->GetFolderEdit()->GetEditText(), L"C:\\Picked");
  EXPECT_TRUE(host.IsEnabled(L"Generate"));
}

}  // namespace
