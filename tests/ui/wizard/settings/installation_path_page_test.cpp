// The installation folder page and the disk-space check on the headless
// window system: the computations run on real workers and report through the
// launcher's relay window.

#include "ui/wizard/settings/installation_path_page.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "core/threading/call_cancellation.h"
#include "core/threading/event.h"
#include "platform/files/drive_map.h"
#include "platform/threading/thread.h"
#include "support/message_pump.h"
#include "support/machine_fixture.h"
#include "ui/wizard/flow/installation_wizard_base.h"
#include "ui/wizard/ids/command_ids.h"
#include "ui/wizard/frame/wizard_base.h"
#include "ui/wizard/settings/check_disk_space_page.h"
#include "ui/wizard/ids/command_ids.h"
#include "ui/wizard/support/scripted_folder_chooser.h"
#include "ui/wizard/support/settings_logic.h"
#include "ui/wizard/support/settings_page_host.h"

namespace {

using namespace OrvaInstaller;
using SettingsTest::SettingsPageHost;
using SettingsTest::SettingsLogic;

// Tests a page that asks for an installation folder, and a second page that just computes disk
// space. The settings use a fake disk whose onUpdate hook each test scripts, while the computation
// itself runs on a real worker. A test sets the fake up, opens the page, presses Done or Back, and
// pumps messages until a command reaches the host or the page returns. The stored folder, the
// number of computations and the commands sent then show which path was taken.
constexpr wchar_t kPathPageFolder[] = L"C:\\Program Files\\Quorbel";
constexpr wchar_t kPathPageOtherFolder[] = L"C:\\Agent";
constexpr std::uint64_t kPathMiB = 1024 * 1024;

// A computation against a volume that never answers: it holds its worker for
// a minute unless the call's token stops first, which a page that goes must
// do.
class HeldComputation {
 public:
  // The returned function captures this object, so the object must outlive the computation. The
  // thread id is written before the event is set, so a test that has waited for the event reads
  // the right id.
  std::function<void(SettingsTest::FakeDiskUsage&)> Gate() {
    return [this](SettingsTest::FakeDiskUsage&) {
      thread = Platform::GetCurrentThreadId();
      entered.Set();
      // Assigned when the pause returns. A test that finds it true right after deleting the page
      // therefore knows that the worker was told to stop and had left the pause by then.
      stopped = Common::PauseUnlessCallCancelled(std::chrono::minutes(1));
    };
  }
  bool WaitEntered() { return entered.Wait(30000); }

  std::atomic<std::uint32_t> thread{0};
  std::atomic<bool> stopped{false};

 private:
  Common::Event entered{true, false};
};

// Well below the held computation's minute.
constexpr std::chrono::seconds kGoesAtOnce{10};

// Names the figures in the order the aggregate takes them: the space used after installation, the
// space needed with temporary files, and the space available.
DriveUsage PathPageDrive(const wchar_t* letter, std::uint64_t required, std::uint64_t withTemp,
                         std::uint64_t available) {
  return {letter, required, withTemp, available};
}

class InstallationPathPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Left hidden so that a test can script the disk and the settings before Open shows the page.
    page = new PageInstallationPath(&host, logic);
    page->Hide();
  }
  void Open() { host.ShowAsWizard(page); }
  std::vector<std::wstring> DriveTexts() {
    std::vector<std::wstring> texts;
    for (const PagesTest::Widget& widget : host.Visible()) {
      // The comparison with position 0 makes rfind a prefix test, which picks the drive lines out
      // of the other labels and keeps their order on the page.
      if (widget.kind == "label" && (widget.text.rfind(L"Disk ", 0) == 0 || widget.text.rfind(L"Available", 0) == 0))
        texts.push_back(widget.text);
    }
    return texts;
  }
  std::uint32_t LineColour(const std::wstring& text) {
    for (WTLWidgets::Object* object : page->Frame().GetContentArea()->GetChildren()) {
      if (object->IsVisible() && object->GetText() == text) return object->GetTextColourForState();
    }
    // Recorded as a non-fatal failure, because the fatal assertions of GoogleTest cannot be used
    // in a function that returns a value.
    ADD_FAILURE() << "no such line";
    return 0;
  }
  // Done with the folder typed, then the computation's outcome.
  void DoneWith(const std::wstring& folder) {
    host.Replace(kFolderEditControl, folder);
    host.Press(L"Done");
  }
  // For computations that bring the page back instead of sending a command. Both conditions are
  // needed, since the waiting page takes the place of this one while the worker runs.
  bool ComputationEnded() {
    return host.RunUntil([&] { return page->IsVisible() && !page->GetWaitingPage()->IsVisible(); });
  }

  TestMachine machine;
  std::shared_ptr<SettingsLogic> logic =
      std::make_shared<SettingsLogic>(SettingsTest::MakeSettingsSpecification(kPathPageFolder));
  SettingsPageHost host;
  PageInstallationPath* page = nullptr;
};

TEST_F(InstallationPathPageTest, ShowsTheFolderAndTheFirstTwoDrivesThatNeedSpace) {
  // C is listed after E but shown before it. C needs 30 MB during installation and 10 MB
  // afterwards, so its line gives both figures; for E the two are equal and one is enough.
  logic->disk->drives = {PathPageDrive(L"E", 5 * kPathMiB, 5 * kPathMiB, 900 * kPathMiB),
                         PathPageDrive(L"D", 0, 0, 10 * kPathMiB),
                         PathPageDrive(L"C", 10 * kPathMiB, 30 * kPathMiB, 500 * kPathMiB),
                         PathPageDrive(L"F", kPathMiB, kPathMiB, kPathMiB)};
  Open();
  EXPECT_EQ(page->GetFolderEdit()->GetEditText(), kPathPageFolder);
  EXPECT_TRUE(host.Shows("label", L"Install to"));
  // D needs nothing; F is a third drive.
  EXPECT_EQ(DriveTexts(),
            (std::vector<std::wstring>{L"Disk C must have more than 30 MB of free space (10 MB after installation)",
                                       L"Available on C: 500 MB", L"Disk E must have more than 5 MB of free space",
                                       L"Available on E: 900 MB"}));
  EXPECT_EQ(LineColour(L"Available on C: 500 MB"), SecondaryTextColour);
  EXPECT_TRUE(host.IsEnabled(L"Done"));
}

TEST_F(InstallationPathPageTest, NoDriveLinesWithoutFiguresNorInMstMode) {
  Open();
  EXPECT_TRUE(DriveTexts().empty());
  page->Hide();
  // Figures are supplied this time, so the missing lines come from the mode and not from a lack of
  // data.
  logic->disk->drives = {PathPageDrive(L"C", kPathMiB, kPathMiB, kPathMiB)};
  logic->SwitchToMstServices();
  Open();
  EXPECT_TRUE(DriveTexts().empty());
}

// Done stays disabled for every folder that cannot be an installation
// folder, and Enter does not get past it either.
TEST_F(InstallationPathPageTest, DoneRefusesFoldersThatCannotBeInstallationFolders) {
  // Placed in the folder that backs the emulated C drive, so that C:\notes.txt is an existing file
  // for the page.
  const std::filesystem::path file = std::filesystem::path(Platform::GetDriveFolder(L'C')) / "notes.txt";
  std::ofstream(file) << "x";
  struct Case {
    const char* name;
    std::wstring folder;
    bool accepted;
  };
  // A folder that does not exist yet is accepted as long as its drive does. The refused rows each
  // break one rule, from a missing drive letter to a path that is already a file.
  const Case cases[] = {
      {"missing folder on C", L"C:\\Program Files\\Other", true},
      {"existing folder", L"C:\\", true},
      {"relative", L"Program Files\\Quorbel", false},
      {"rooted without drive", L"\\Program Files\\Quorbel", false},
      {"dot dot", L"C:\\Program Files\\..\\Quorbel", false},
      {"star", L"C:\\Program Files\\Quor*", false},
      {"question mark", L"C:\\Program Files\\Quor?el", false},
      {"existing file", L"C:\\notes.txt", false},
      {"missing drive", L"Q:\\Quorbel", false},
      {"empty", L"", false},
  };
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.Replace(kFolderEditControl, c.folder);
    EXPECT_EQ(host.IsEnabled(L"Done"), c.accepted);
    if (!c.accepted) {
      page->OnCommand(kSettingsDoneCommand, false);
      // Still the folder from the start: the accepted rows are just typed, not confirmed with
      // Done, so nothing may have been stored or computed by any row.
      EXPECT_EQ(logic->GetProductSettings()->GetTargetDir(), kPathPageFolder);
      EXPECT_EQ(logic->disk->updates, 0);
    }
  }
  EXPECT_TRUE(host.commands.empty());
}

TEST_F(InstallationPathPageTest, AnUnchangedFolderWithEnoughSpaceReturnsWithoutComputing) {
  Open();
  page->SetBackEnabled(false);
  EXPECT_FALSE(host.IsEnabled(L"Back"));
  host.Press(L"Done");
  EXPECT_EQ(host.commands, std::vector<std::uint32_t>{kSettingsAcceptedCommand});
  // The fake reports enough space unless told otherwise, and the folder is the stored one, so the
  // existing result is still good and no worker is started.
  EXPECT_EQ(logic->disk->updates, 0);
}

TEST_F(InstallationPathPageTest, ANewFolderIsStoredAndComputedOnAWorkerBeforeReturning) {
  logic->disk->onUpdate = [](SettingsTest::FakeDiskUsage& disk) {
    disk.drives = {PathPageDrive(L"C", 2 * kPathMiB, 2 * kPathMiB, 100 * kPathMiB)};
  };
  // Keeps the worker waiting until the promise is fulfilled, so the checks up to that point see
  // the page in the middle of a computation without depending on timing.
  std::promise<void> release = logic->disk->Hold();
  Open();
  DoneWith(kPathPageOtherFolder);
  EXPECT_FALSE(page->IsVisible());
  EXPECT_TRUE(page->GetWaitingPage()->IsVisible());
  EXPECT_TRUE(host.Shows("label", L"Calculating required space"));
  // The folder is stored before the computation starts, because the space needed is worked out for
  // the stored folder.
  EXPECT_EQ(logic->GetProductSettings()->GetTargetDir(), kPathPageOtherFolder);
  EXPECT_TRUE(host.commands.empty());
  release.set_value();
  ASSERT_TRUE(host.RunUntilCommand());
  EXPECT_EQ(host.commands, std::vector<std::uint32_t>{kSettingsAcceptedCommand});
  EXPECT_EQ(logic->disk->updates, 1);
  EXPECT_EQ(DriveTexts().front(), L"Disk C must have more than 2 MB of free space");
}

TEST_F(InstallationPathPageTest, TooLittleSpaceKeepsThePageInOrangeAndBackRestoresAndRecomputes) {
  // The answer depends on the folder stored at the time of the call. Back must therefore restore
  // the old folder before it computes; in the other order the second result would still be too
  // little.
  logic->disk->onUpdate = [this](SettingsTest::FakeDiskUsage& disk) {
    disk.enough = logic->GetProductSettings()->GetTargetDir() == kPathPageFolder;
    disk.drives = {PathPageDrive(L"C", 2 * kPathMiB, 2 * kPathMiB, kPathMiB)};
  };
  Open();
  DoneWith(kPathPageOtherFolder);
  ASSERT_TRUE(ComputationEnded());
  EXPECT_TRUE(host.commands.empty());
  // 1 MB is available where 2 MB are needed, so the line takes the attention colour instead of the
  // secondary one.
  EXPECT_EQ(LineColour(L"Available on C: 1 MB"), AttentionColour);
  EXPECT_EQ(page->GetFolderEdit()->GetEditText(), kPathPageOtherFolder);

  host.Press(L"Back");
  EXPECT_EQ(logic->GetProductSettings()->GetTargetDir(), kPathPageFolder);
  ASSERT_TRUE(host.RunUntilCommand());
  EXPECT_EQ(host.commands, std::vector<std::uint32_t>{kBackCommand});
  // One computation for Done and one for Back, which needs its own because the figures from Done
  // belong to the folder that was given up.
  EXPECT_EQ(logic->disk->updates, 2);
  EXPECT_TRUE(logic->disk->enough);
}

TEST_F(InstallationPathPageTest, AnUnchangedFolderWithTooLittleSpaceRecomputesBeforeDeciding) {
  // The folder is the same as in the test without computing, but the last result was bad. Space
  // may have been freed since, so Done asks again instead of refusing on old figures.
  logic->disk->enough = false;
  logic->disk->onUpdate = [](SettingsTest::FakeDiskUsage& disk) { disk.enough = true; };
  Open();
  host.Press(L"Done");
  ASSERT_TRUE(host.RunUntilCommand());
  EXPECT_EQ(logic->disk->updates, 1);
  EXPECT_EQ(host.commands, std::vector<std::uint32_t>{kSettingsAcceptedCommand});
}

TEST_F(InstallationPathPageTest, AFailedComputationReturnsToThePageAndALaterBackDoesNotLeave) {
  logic->disk->onUpdate = [](SettingsTest::FakeDiskUsage&) {
    // Thrown on the worker, so it has to be carried over to the page's thread, which brings the
    // page back instead of leaving the waiting page up.
    throw Common::Error(COMMON_ERROR_LOCATION, 0x80070015, L"The device is not ready.");
  };
  Open();
  DoneWith(kPathPageOtherFolder);
  ASSERT_TRUE(ComputationEnded());
  EXPECT_TRUE(host.commands.empty());
  // A failed computation does not undo the stored folder; that is left to Back.
  EXPECT_EQ(logic->GetProductSettings()->GetTargetDir(), kPathPageOtherFolder);

  // A Back whose computation fails stays on the page too; the next good Done
  // then returns to the summary rather than going back.
  host.Press(L"Back");
  ASSERT_TRUE(ComputationEnded());
  EXPECT_TRUE(host.commands.empty());
  // Without the hook the fake computes without an error, so the next Done can succeed.
  logic->disk->onUpdate = nullptr;
  DoneWith(kPathPageOtherFolder);
  ASSERT_TRUE(host.RunUntilCommand());
  // If the failed Back were still remembered, this computation would end with kBackCommand.
  EXPECT_EQ(host.commands, std::vector<std::uint32_t>{kSettingsAcceptedCommand});
}

TEST_F(InstallationPathPageTest, ThePageGoesAtOnceWhileItsComputationIsHeldAndNothingComesAfter) {
  HeldComputation held;
  logic->disk->onUpdate = held.Gate();
  Open();
  DoneWith(kPathPageOtherFolder);
  // The page may be deleted only after the worker is inside the computation; earlier, the test
  // could pass without anything having been held.
  ASSERT_TRUE(held.WaitEntered());
  EXPECT_NE(held.thread, Platform::GetCurrentThreadId()) << "the computation ran on the UI thread";
  EXPECT_TRUE(page->GetWaitingPage()->IsVisible());
  const auto going = std::chrono::steady_clock::now();
  // Deleting the page has to cancel the computation and wait for its worker, as the worker would
  // otherwise report to a page that no longer exists.
  delete page;
  page = nullptr;
  EXPECT_LT(std::chrono::steady_clock::now() - going, kGoesAtOnce) << "the computation was waited out";
  EXPECT_TRUE(held.stopped);
  // Delivers whatever the worker posted before it ended, so that a late result would show up as a
  // command in the next check.
  TestSupport::PumpQueuedMessages();
  EXPECT_TRUE(host.commands.empty());
}

TEST_F(InstallationPathPageTest, InMstModeDoneAndBackNeverCompute) {
  logic->SwitchToMstServices();
  Open();
  // Without a computation the command is sent during the press itself, so this test needs no
  // pumping between its steps.
  DoneWith(kPathPageOtherFolder);
  EXPECT_EQ(logic->GetProductSettings()->GetTargetDir(), kPathPageOtherFolder);
  host.Press(L"Back");
  // Back returns to the folder the page was opened with, even though Done has already stored
  // another one in the same showing.
  EXPECT_EQ(logic->GetProductSettings()->GetTargetDir(), kPathPageFolder);
  EXPECT_EQ(host.commands, (std::vector<std::uint32_t>{kSettingsAcceptedCommand, kBackCommand}));
  EXPECT_EQ(logic->disk->updates, 0);
  EXPECT_FALSE(page->GetWaitingPage()->IsVisible());
}

TEST_F(InstallationPathPageTest, BrowsePutsTheChosenFolderInTheBoxAndACancelLeavesIt) {
  SettingsTest::ScriptedFolderChooser chooser;
  Open();
  host.ClickObject(page->GetBrowseButton());
  EXPECT_EQ(page->GetFolderEdit()->GetEditText(), kPathPageFolder);
  chooser.answer = L"C:\\Chosen";
  host.ClickObject(page->GetBrowseButton());
  EXPECT_EQ(page->GetFolderEdit()->GetEditText(), L"C:\\Chosen");
  // Two titles, because the cancelled dialog was opened with the same text as the one that gave an
  // answer.
  EXPECT_EQ(chooser.titles, std::vector<std::wstring>(2, L"Specify a location where the product will be installed."));
  // Chosen, not yet stored.
  EXPECT_EQ(logic->GetProductSettings()->GetTargetDir(), kPathPageFolder);
}

class CheckDiskSpacePageTest : public ::testing::Test {
 protected:
  TestMachine machine;
  std::shared_ptr<SettingsLogic> logic =
      std::make_shared<SettingsLogic>(SettingsTest::MakeSettingsSpecification(kPathPageFolder));
  SettingsPageHost host;
};

TEST_F(CheckDiskSpacePageTest, EachShowComputesAndTellsTheWizardWhetherTheSpaceSuffices) {
  struct Case {
    const char* name;
    std::function<void(SettingsTest::FakeDiskUsage&)> update;
    std::uint32_t command;
  };
  // A computation that fails is reported like one that finds too little space, so the wizard does
  // not go on without a positive answer.
  const Case cases[] = {
      {"enough", [](SettingsTest::FakeDiskUsage& disk) { disk.enough = true; }, kDiskSpaceSufficientCommand},
      {"too little", [](SettingsTest::FakeDiskUsage& disk) { disk.enough = false; }, kDiskSpaceShortCommand},
      {"failed",
       [](SettingsTest::FakeDiskUsage&) { throw Common::Error(COMMON_ERROR_LOCATION, 0x80004005, L"failed"); },
       kDiskSpaceShortCommand},
  };
  auto* page = new PageCheckDiskSpace(&host, logic);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Emptied for each round so that the wait ends with this round's command and the comparison
    // below finds exactly one.
    host.commands.clear();
    logic->disk->onUpdate = c.update;
    host.ShowAsWizard(page);
    EXPECT_TRUE(host.Shows("label", L"Calculating required space"));
    ASSERT_TRUE(host.RunUntilCommand());
    EXPECT_EQ(host.commands, std::vector<std::uint32_t>{c.command});
  }
  // One page object was shown three times and computed three times, so an earlier result is not
  // reused.
  EXPECT_EQ(logic->disk->updates, 3);
  // Going back through the wizard passes over this page, which has nothing to ask and would only
  // compute again.
  EXPECT_TRUE(page->IsSkippedOnBack());
}

TEST_F(CheckDiskSpacePageTest, ThePageGoesAtOnceWhileItsComputationIsHeldAndNothingComesAfter) {
  HeldComputation held;
  logic->disk->onUpdate = held.Gate();
  auto* page = new PageCheckDiskSpace(&host, logic);
  host.ShowAsWizard(page);
  ASSERT_TRUE(held.WaitEntered());
  EXPECT_NE(held.thread, Platform::GetCurrentThreadId()) << "the computation ran on the UI thread";
  const auto going = std::chrono::steady_clock::now();
  // The same demand as on the folder page: the held minute must be cut short, and the worker must
  // be finished before the page is gone.
  delete page;
  EXPECT_LT(std::chrono::steady_clock::now() - going, kGoesAtOnce) << "the computation was waited out";
  EXPECT_TRUE(held.stopped);
  TestSupport::PumpQueuedMessages();
  EXPECT_TRUE(host.commands.empty());
}

}  // namespace
