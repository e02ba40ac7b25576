// The program's folder chooser as a person uses it from the folder page:
// Browse opens the dialog over the emulated machine's folders, clicks go into
// folders and Up goes out, OK puts the folder in the page's box; Cancel and a
// folder too long for the shell's buffer change nothing.

#include "ui/wizard/settings/folder_chooser_dialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/files/file_handle.h"
#include "platform/files/file_names.h"
#include "support/machine_fixture.h"
#include "ui/wizard/ids/command_ids.h"
#include "ui/wizard/settings/installation_path_page.h"
#include "ui/wizard/settings/machine_folders.h"
#include "ui/wizard/settings/program_folder_chooser.h"
#include "ui/wizard/support/dialog_widgets.h"
#include "ui/wizard/support/person_in_dialog.h"
#include "ui/wizard/support/settings_logic.h"
#include "ui/wizard/support/settings_page_host.h"

namespace {

using namespace OrvaInstaller;
using WizardTest::PressInDialog;
using WizardTest::RowWithText;

// Drives a folder chooser dialog through the installation path page that opens it. SetUp creates a
// small folder tree on the emulated machine, installs the real chooser in place of the current one
// and shows the page. Each Browse call then clicks the page's button while a second thread presses
// rows and buttons in the dialog, and the result is read back from the page's edit box once the
// dialog is gone. The last test needs no window at all and checks the path arithmetic behind going
// in and out of folders.
constexpr wchar_t kChooserStartFolder[] = L"C:\\Program Files\\Quorbel";
// A step of a person in the dialog: a row's text, or Up.
constexpr wchar_t kChooserUp[] = L"<Up>";

const std::wstring kChooserLongName(200, L'l');
const std::wstring kChooserLongerName(100, L'm');

class FolderChooserDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Parents stand before their children, because CreateDirectoryW creates just the last
    // component of a path and fails when the folder above it is missing.
    for (const std::wstring& folder :
         {std::wstring(L"C:\\Orva Chooser"), std::wstring(L"C:\\Orva Chooser\\Inner"),
          std::wstring(L"C:\\Orva Chooser\\Another"), L"C:\\" + kChooserLongName,
          L"C:\\" + kChooserLongName + L"\\" + kChooserLongerName, std::wstring(L"C:\\Orva Chooser\\Hidden")}) {
      ASSERT_TRUE(Platform::CreateDirectoryW(folder.c_str()));
    }
    // The shell's browser does not offer hidden folders either.
    ASSERT_TRUE(Platform::SetFileAttributesW(L"C:\\Orva Chooser\\Hidden", Platform::Win32::FILE_ATTRIBUTE_HIDDEN));
    // The chooser is shared by the whole program, so the one in place before is kept for TearDown
    // to put back. Without that, later tests would use a pointer to a fixture member that has been
    // destroyed.
    previous_ = SetFolderChooser(&chooser_);
    page_ = new PageInstallationPath(&host_, logic_);
    page_->Hide();
    host_.ShowAsWizard(page_);
  }
  void TearDown() override { SetFolderChooser(previous_); }

  // Browse on the page; `drive` acts in the dialog from a thread of its own
  // while the page's thread runs the dialog.
  void Browse(const std::function<void(Platform::HWND, FolderChooserDialog&)>& drive) {
    // The click is the blocking half: it runs the dialog on this thread, so a script has to finish
    // by pressing OK or Cancel for the dialog to end and the page's box to be ready for checking.
    WizardTest::ActInDialog<FolderChooserDialog>([this] { host_.ClickObject(page_->GetBrowseButton()); }, drive);
  }

  // Declared first and so destroyed last, which keeps the emulated folders in place while the
  // page's host and the settings go.
  TestMachine machine_;
  std::shared_ptr<SettingsTest::SettingsLogic> logic_ =
      std::make_shared<SettingsTest::SettingsLogic>(SettingsTest::MakeSettingsSpecification(kChooserStartFolder));
  SettingsTest::SettingsPageHost host_;
  PageInstallationPath* page_ = nullptr;
  DialogFolderChooser chooser_;
  FolderChooser* previous_ = nullptr;
};

TEST_F(FolderChooserDialogTest, APersonGoesIntoFoldersAndTheFolderPageGetsWhatOkChose) {
  struct Case {
    const char* name;
    std::vector<std::wstring> steps;
    std::uint32_t button;
    std::wstring pageShows;
  };
  // Every row starts at the list of drives, so the first step is a drive root. In the second row
  // the steps reach C:\Orva Chooser\Inner and Up takes off one level, leaving C:\Orva Chooser for
  // OK.
  const Case cases[] = {
      {"into a folder, OK", {L"C:\\", L"Orva Chooser"}, kConfirmCommand, L"C:\\Orva Chooser"},
      {"down two, Up, OK", {L"C:\\", L"Orva Chooser", L"Inner", kChooserUp}, kConfirmCommand, L"C:\\Orva Chooser"},
      {"a drive root, OK", {L"C:\\"}, kConfirmCommand, L"C:\\"},
      {"Up from a root lists the drives again", {L"C:\\", kChooserUp, L"C:\\", L"Orva Chooser", L"Another"},
       kConfirmCommand, L"C:\\Orva Chooser\\Another"},
      {"Cancel", {L"C:\\", L"Orva Chooser"}, kCancelCommand, kChooserStartFolder},
      {"longer than the shell's buffer", {L"C:\\", kChooserLongName, kChooserLongerName}, kConfirmCommand,
       kChooserStartFolder},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Put back for each row, since the rows that expect no change would otherwise see the folder
    // chosen by the row before.
    page_->GetFolderEdit()->SetEditText(kChooserStartFolder);
    Browse([&](Platform::HWND window, FolderChooserDialog& dialog) {
      ASSERT_FALSE(dialog.GetOkButton()->IsEnabled()) << "the drives are no folder to choose";
      for (const std::wstring& step : c.steps) {
        // The rows are fetched anew for each step, because a press replaces the list with the
        // folders of the place just entered.
        WTLWidgets::Object* target =
            step == kChooserUp ? dialog.GetUpButton() : RowWithText(dialog.GetFolderRows(), step);
        // A failed ASSERT returns from this lambda alone, not from the test body, and keeps a null
        // row from being pressed.
        ASSERT_NE(target, nullptr) << "no row for a step";
        PressInDialog(window, target);
      }
      PressInDialog(window, c.button == kConfirmCommand ? dialog.GetOkButton() : dialog.GetCancelButton());
    });
    EXPECT_EQ(page_->GetFolderEdit()->GetEditText(), c.pageShows);
  }
}

TEST_F(FolderChooserDialogTest, TheDialogListsTheFoldersOfTheCurrentFolderAndNamesIt) {
  Browse([&](Platform::HWND window, FolderChooserDialog& dialog) {
    EXPECT_EQ(dialog.GetPathLine()->GetText(), L"This computer");
    ASSERT_NE(RowWithText(dialog.GetFolderRows(), L"C:\\"), nullptr);
    PressInDialog(window, RowWithText(dialog.GetFolderRows(), L"C:\\"));
    PressInDialog(window, RowWithText(dialog.GetFolderRows(), L"Orva Chooser"));
    EXPECT_EQ(dialog.GetPathLine()->GetText(), L"C:\\Orva Chooser");
    std::vector<std::wstring> rows;
    for (WTLWidgets::Object* row : dialog.GetFolderRows()) rows.push_back(row->GetText());
    // Inner was created before Another, so this order is the dialog's own and not that of
    // creation. Hidden is absent because of the attribute set in SetUp.
    EXPECT_EQ(rows, (std::vector<std::wstring>{L"Another", L"Inner"}));
    EXPECT_TRUE(dialog.GetOkButton()->IsEnabled());
    PressInDialog(window, dialog.GetCancelButton());
  });
}

TEST(MachineFoldersTest, ParentAndChildFoldersInWindowsForm) {
  // A trailing backslash does not count as a level. The parent of C:\Temp keeps its backslash, as
  // C: alone would not name the root, and a drive has an empty parent whether or not it is written
  // with a backslash.
  const std::pair<std::wstring, std::wstring> parents[] = {
      {L"C:\\Program Files\\Orva", L"C:\\Program Files"},
      {L"C:\\Program Files\\Orva\\", L"C:\\Program Files"},
      {L"C:\\Temp", L"C:\\"},
      {L"C:\\", L""},
      {L"D:", L""},
  };
  for (const auto& [folder, parent] : parents) EXPECT_EQ(ParentFolder(folder), parent);
  // The root already ends in a backslash, so none is added here, while C:\Temp in the next check
  // needs one.
  EXPECT_EQ(ChildFolder(L"C:\\", L"Temp"), L"C:\\Temp");
  EXPECT_EQ(ChildFolder(L"C:\\Temp", L"Inner"), L"C:\\Temp\\Inner");
}

}  // namespace
