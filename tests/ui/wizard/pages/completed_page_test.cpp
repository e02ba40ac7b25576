/*
 * Builds the completed page in a 512 by 512 host, shows it and checks its labels, its layout and
 * what its close button sets off. A test makes one or more Completed fixtures, sets kind, address,
 * note, message or restart on the page, and calls ShowPage when it needs the widgets on screen.
 * Effects are then read where they land: commands at the host, opened addresses at the opener,
 * notices in the dialogs list, and the scheduled registration and the restart on the platform
 * side.
 */
#include "ui/wizard/pages/completed_page.h"

#include <gtest/gtest.h>

#include "core/registry/registry_functions.h"
#include "files/paths/path_utilities.h"
#include "installer/framework/reboot/reboot.h"
#include "platform/files/file_handle.h"
#include "platform/files/file_names.h"
#include "platform/machine/reboot.h"
#include "platform/registry/registry.h"
#include "support/machine_fixture.h"
#include "support/recording_opener.h"
#include "ui/widgets/chrome/window_buttons.h"
#include "ui/wizard/pages/deferred_registration.h"
#include "ui/wizard/support/page_host.h"

namespace {
using namespace OrvaInstaller;
using PagesTest::PageHost;

constexpr wchar_t kRunOnce[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";

// One call of the page's dialog callback. Nothing appears on screen, so a test can count the
// notices and read them afterwards.
struct Dialog {
  std::wstring title, text;
};

// The completed page on a fresh machine, its dialogs recorded.
struct Completed {
  // Declared first, so the machine is in place before the host and the page are built and outlives
  // them both.
  TestMachine machine;
  TestSupport::RecordingOpener opener;
  PageHost host;
  std::vector<Dialog> dialogs;
  // Has the host as its parent and is not deleted here. It is declared after the dialogs list, so
  // that list exists before the callback can append to it.
  PageCompleted* page;
  // The callback captures this, so a Completed has to stay where it was constructed. The page is
  // hidden before the window is presented, which lets a test set it up first and bring it up with
  // ShowPage.
  Completed()
      : page(new PageCompleted(&host, [this](const std::wstring& title, const std::wstring& text) {
          dialogs.push_back({title, text});
        })) {
    page->Hide();
    host.Present(512, 512);
  }
  // Pumps after Show so that a following Shows, Find or Click works on the page as displayed.
  void ShowPage() {
    page->Show();
    host.Pump();
  }
  // Finds the button by its caption, so the page must be on screen. A real click is used so that
  // the command also travels up to the host.
  void Close() { host.Click(host.Find("button", L"CLOSE")); }
  // The result of the read is dropped: with no value stored the line stays empty, and that is how
  // the test of a refused address knows that nothing was scheduled.
  std::wstring RunOnceLine() {
    std::wstring line;
    Common::RegistryReadValue(Platform::HKEY_LOCAL_MACHINE, kRunOnce, kDeferredRegistrationValue, line);
    return line;
  }
};

TEST(PageCompletedTest, EachKindHasItsTitleAndAnUnknownKindKeepsTheLastOne) {
  // Kinds are written as plain numbers and cast, so the table also pins the numeric value behind
  // each title.
  const std::vector<std::pair<int, std::wstring>> titles = {
      {0, L"The operation has been successfully completed."},
      {1, L"The installation was successfully modified."},
      {2, L"The installation was successfully repaired."},
      {3, L"The update completed successfully."},
      {4, L"The uninstallation was successfully completed."},
      {5, L"The installation was successful."},
      {6, L"There are no components to uninstall."},
      {7, L"The agent has been successfully registered in the management server."},
  };
  Completed completed;
  completed.ShowPage();
  // No kind has been set yet, and the page already carries the title that the table gives for 5.
  EXPECT_TRUE(completed.host.Shows("label", L"The installation was successful."));
  // The same shown page takes the kinds in turn. The titles all differ, so one left over from the
  // previous kind would fail the next check.
  for (const auto& [kind, title] : titles) {
    completed.page->SetCompletionKind(static_cast<CompletionKind>(kind));
    completed.host.Pump();
    EXPECT_TRUE(completed.host.Shows("label", title)) << kind;
  }
  // 8 is one past the table. The loop ended on 7, so the title of 7 has to stay.
  completed.page->SetCompletionKind(static_cast<CompletionKind>(8));
  completed.host.Pump();
  EXPECT_TRUE(completed.host.Shows("label", titles.back().second));
}

TEST(PageCompletedTest, TheConsoleNoteShowsOnlyForANewInstallationWithoutDeferredRegistration) {
  struct Case {
    CompletionKind kind;
    bool noteAllowed;
    bool deferred;
    bool shown;
  };
  // The first case meets all the conditions and shows the note. Each later one changes a single
  // condition: the permission, the deferred registration, or the kind (twice), and that alone must
  // hide it.
  for (const Case& c : {Case{CompletionKind::kNewInstallation, true, false, true},
                        Case{CompletionKind::kNewInstallation, false, false, false},
                        Case{CompletionKind::kNewInstallation, true, true, false},
                        Case{CompletionKind::kDefault, true, false, false},
                        Case{CompletionKind::kUpgrade, true, false, false}}) {
    Completed completed;
    completed.page->SetCompletionKind(c.kind);
    completed.page->SetConsoleNoteAllowed(c.noteAllowed);
    // Setting an address is what makes the registration deferred, so the other cases leave the
    // setter uncalled.
    if (c.deferred) completed.page->SetDeferredRegistrationAddress("https://cloud.example");
    completed.ShowPage();
    EXPECT_EQ(completed.host.Shows("label", L"The machine will appear in the web console shortly."), c.shown)
        << static_cast<int>(c.kind) << c.noteAllowed << c.deferred;
  }
}

TEST(PageCompletedTest, TheCloseButtonIsCentredAtTheBottomAndReachesTheWizard) {
  Completed completed;
  completed.ShowPage();
  PagesTest::Widget close = completed.host.Find("button", L"CLOSE");
  // The margin is 64 on both sides: 512 - 2 * 64 = 384 wide. The bottom edge keeps the same
  // distance, at 448.
  EXPECT_EQ(close.x, 64);
  EXPECT_EQ(close.width, 384);
  EXPECT_EQ(close.y + close.height, 512 - 64);
  completed.Close();
  EXPECT_EQ(completed.host.commands, std::vector<std::uint32_t>{kCloseCommand});
  // With neither a restart nor a console address set, closing has no effect beyond the command.
  EXPECT_TRUE(Platform::GetRebootRequests().empty());
  EXPECT_TRUE(completed.opener.files.empty());
}

TEST(PageCompletedTest, ARestartWithDeferredRegistrationSchedulesItThenRestarts) {
  Completed completed;
  // A console address is set as well, to show that the restart takes precedence: the console row
  // is hidden and nothing is opened on closing.
  completed.page->SetConsoleAddress(L"https://cloud.example/console");
  completed.page->SetDeferredRegistrationAddress("https://cloud.example");
  completed.page->SetRebootRequired();
  completed.ShowPage();
  EXPECT_TRUE(completed.host.Shows("label",
                                   L"A machine restart is required to register the agent and complete the installation."));
  EXPECT_TRUE(completed.page->GetRestartBox()->IsVisibleInTree());
  EXPECT_FALSE(completed.page->GetConsoleBox()->IsVisibleInTree());
  // The restart box is not touched before this, so the restart below also shows that it starts out
  // checked.
  completed.Close();
  // The outer quotes belong to cmd /c. The empty pair after start is the window title; without it
  // start would take the quoted program path for the title and not run it.
  EXPECT_EQ(completed.RunOnceLine(),
            L"cmd /c \"start \"\" \"" + EnterpriseInstaller::GetOwnProgramPath() +
                L"\" --register-only --registration=device-flow --reg-address=https://cloud.example\"");
  ASSERT_EQ(Platform::GetRebootRequests().size(), 1u);
  EXPECT_TRUE(Platform::GetRebootRequests()[0].reboot);
  EXPECT_TRUE(completed.dialogs.empty());
  EXPECT_TRUE(completed.opener.files.empty());
}

TEST(PageCompletedTest, AnAddressCmdCouldReadAsMoreIsNotScheduledButTheRestartHappens) {
  // Each address but the last holds a character that cmd gives a meaning: & joins commands, a
  // quote ends the quoting, | pipes, % expands a variable and ^ escapes. The last is empty. An
  // empty command is the refusal.
  for (const char* address : {"https://a.example & calc", "https://a.example\"x", "https://a.example|x",
                              "https://a.example%PATH%", "https://a.example^x", ""}) {
    EXPECT_EQ(MakeDeferredRegistrationCommand(L"C:\\setup.exe", address), L"") << address;
  }
  Completed completed;
  // The same refusal, this time through the page: the registration is dropped with a notice, while
  // the restart still goes ahead.
  completed.page->SetDeferredRegistrationAddress("https://cloud.example&del");
  completed.page->SetRebootRequired();
  completed.ShowPage();
  completed.Close();
  EXPECT_EQ(completed.RunOnceLine(), L"");
  ASSERT_EQ(completed.dialogs.size(), 1u);
  EXPECT_EQ(completed.dialogs[0].title, L"Cannot schedule agent registration");
  EXPECT_EQ(Platform::GetRebootRequests().size(), 1u);
}

TEST(PageCompletedTest, WithTheRestartBoxClearedCloseOpensTheConsoleThoughItsRowIsHidden) {
  Completed completed;
  completed.page->SetConsoleAddress(L"https://cloud.example/console");
  completed.page->SetRebootRequired();
  completed.ShowPage();
  // Clicking the label toggles the box, and as the box starts checked, one click clears it.
  PagesTest::Widget restart = completed.host.Find("label", L"Restart");
  completed.host.Click(restart);
  EXPECT_FALSE(completed.page->GetRestartBox()->IsChecked());
  completed.Close();
  EXPECT_TRUE(Platform::GetRebootRequests().empty());
  // With the restart declined, Close falls through to the console address, although its row was
  // never on screen for the user to choose.
  EXPECT_EQ(completed.opener.files, std::vector<std::wstring>{L"https://cloud.example/console"});
  EXPECT_EQ(completed.opener.requests[0].verb, L"open");
  // The box's own command went up too, for the wizard to ignore.
  ASSERT_FALSE(completed.host.commands.empty());
  EXPECT_EQ(completed.host.commands.front(), kRestartBoxCommand);
  EXPECT_EQ(completed.host.commands.back(), kCloseCommand);
}

TEST(PageCompletedTest, TheConsoleRowFollowsTheAddressAndOnlyWebAddressesOpen) {
  {
    Completed completed;
    completed.page->SetConsoleAddress(L"");
    completed.ShowPage();
    EXPECT_FALSE(completed.page->GetConsoleBox()->IsVisibleInTree());
    EXPECT_FALSE(completed.host.Shows("label", L"Open the web console"));
  }
  {
    Completed completed;
    completed.page->SetConsoleAddress(L"https://cloud.example/console");
    completed.ShowPage();
    PagesTest::Widget box = completed.host.Find("label", L"Open the web console");
    // 256 is the middle of the 512 wide window, with 12 allowed either way: a label 200 wide may
    // start anywhere from 144 to 168.
    EXPECT_NEAR(box.x + box.width / 2, 256, 12);
  }
  {
    Completed completed;
    completed.page->SetConsoleAddress(L"file:///C:/Windows/System32/calc.exe");
    completed.ShowPage();
    completed.Close();
    // The console box was left alone, and in the restart test an untouched box does open an https
    // address. It is the file scheme that keeps the opener empty here.
    EXPECT_TRUE(completed.opener.files.empty());
  }
}

TEST(PageCompletedTest, AnUnregisteredAgentGetsTheWarningTitleAndTheMessage) {
  Completed completed;
  completed.page->SetConsoleNoteAllowed(true);
  // Setting a message is what marks the agent as unregistered: it replaces the usual title of the
  // installation and is shown itself.
  completed.page->SetMessage(L"Register it by hand.");
  completed.ShowPage();
  EXPECT_TRUE(completed.host.Shows("label", L"The installation was successful but the agent was not registered."));
  EXPECT_TRUE(completed.host.Shows("label", L"Register it by hand."));

  // A registration on its own takes the same message differently: the title says that the agent
  // was not registered, and the message text stays off the page.
  Completed registration;
  registration.page->SetCompletionKind(static_cast<CompletionKind>(kRegistrationOnlyCompletion));
  registration.page->SetConsoleNoteAllowed(true);
  registration.page->SetMessage(L"Register it by hand.");
  registration.ShowPage();
  EXPECT_TRUE(registration.host.Shows("label", L"The agent was not registered."));
  EXPECT_FALSE(registration.host.Shows("label", L"Register it by hand."));
}

TEST(PageCompletedTest, TheToolsMarkerFileBringsTheNoticeOnceAndGoes) {
  Completed completed;
  // No marker exists yet, so the call is silent. The page need not be shown for it.
  completed.page->ShowProgressErrors();
  EXPECT_TRUE(completed.dialogs.empty());
  const std::wstring folder = FileUtils::QueryDirectoryFullPathByID(FileUtils::kCommonAppDataBrand);
  // CreateDirectoryW makes one level at a time, so the parent has to come first.
  Platform::CreateDirectoryW(folder.c_str());
  Platform::CreateDirectoryW((folder + L"\\ServiceManager").c_str());
  const std::wstring marker = folder + L"\\ServiceManager\\showerrors.progress";
  Platform::HANDLE file = Platform::CreateFileW(marker.c_str(), Platform::Win32::GENERIC_WRITE, 0,
                                                Platform::Win32::CREATE_ALWAYS, 0);
  ASSERT_NE(file, nullptr);
  // Nothing is written to the file: its presence alone brings the notice. The handle is closed
  // before the page looks for the marker and removes it.
  Platform::CloseHandle(file);
  completed.page->ShowProgressErrors();
  ASSERT_EQ(completed.dialogs.size(), 1u);
  EXPECT_EQ(completed.dialogs[0].title, L"Tool upgrade failed with errors");
  EXPECT_EQ(completed.dialogs[0].text, L"Please collect the logs and contact the technical support.");
  EXPECT_FALSE(FileUtils::FileExist(marker));
  // The first notice removed the marker, so a second call finds none and the count stays at one.
  completed.page->ShowProgressErrors();
  EXPECT_EQ(completed.dialogs.size(), 1u);
}

}  // namespace
