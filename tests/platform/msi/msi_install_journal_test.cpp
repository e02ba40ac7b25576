#include <gtest/gtest.h>
#include <sys/file.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/machine_fixture.h"
#include "support/msi_install_test_support.h"
#include "platform/linux/msi/engine/files.h"
#include "platform/linux/msi/engine/journal.h"
#include "platform/linux/database/machine_db.h"
#include "platform/linux/msi/engine/work_folder.h"
#include "platform/msi/msi_install.h"
#include "engine_run_checks.h"
#include "killed_run.h"

// The engine never loses a file it replaced: a restore that fails keeps the
// earlier version, and a run killed before its records commit is rolled
// back by the next one.
namespace {

using namespace Platform;
using namespace EngineTest;
namespace fs = std::filesystem;

constexpr char kRolledBack[] = "rolled back an interrupted installation";
constexpr char kForeignData[] = "another program's data.bin";

class MsiInstallJournalTest : public Version1Installed {
 protected:
  // Starts the upgrade to V2 of the current machine in a child that stops
  // at gate ("file": before its last file, "commit": once its records are
  // committed), and kills it there.
  void KillUpgradeAt(const std::string& gate) {
    ASSERT_TRUE(KillChildAtItsGate("MsiInstallJournalChild.DISABLED_InstallsUntilItsGate",
                                   {"ORVA_TEST_MACHINE=" + GetMachineRoot(), "ORVA_TEST_PACKAGE=" + V2(),
                                    "ORVA_TEST_GATE=" + gate}))
        << "the child ended before its gate " << gate;
  }
};

// The child of the tests below: installs ORVA_TEST_PACKAGE on the machine
// ORVA_TEST_MACHINE and stops at the gate ORVA_TEST_GATE.
// ("foreign": another program puts a file at data.bin's target just before
// the run places its own; the gate is the end of the file copies.)
TEST(MsiInstallJournalChild, DISABLED_InstallsUntilItsGate) {
  const char* package = std::getenv("ORVA_TEST_PACKAGE");
  const char* machine = std::getenv("ORVA_TEST_MACHINE");
  const char* gate = std::getenv("ORVA_TEST_GATE");
  ASSERT_TRUE(package != nullptr && machine != nullptr && gate != nullptr);
  SetMachineRootForTesting(machine);
  Recorder recorder;
  if (std::string(gate) == "file") {
    recorder.answer = [](const Message& m) {
      if (m.text.find(L"File: tool.txt") != std::wstring::npos) ReachGateAndWait();
      return 0;
    };
  } else if (std::string(gate) == "foreign") {
    recorder.answer = [](const Message& m) {
      if (m.text.find(L"File: data.bin") != std::wstring::npos)
        TestSupport::WriteFile(Host(kInstallDir + L"data.bin"), kForeignData);
      if (m.text.find(L"Action ended") != std::wstring::npos && m.text.find(L"InstallFiles") != std::wstring::npos)
        ReachGateAndWait();
      return 0;
    };
  } else {
    MsiEngine::SetCommitHookForTesting(ReachGateAndWait);
  }
  ADD_FAILURE() << "the installation ended before its gate: " << MsiInstallProduct(Wide(package), L"");
}

TEST_F(MsiInstallJournalTest, AnUpgradeKilledBeforeItsRecordsIsRolledBackByTheNextRun) {
  const std::wstring registry = MachineRegistry();
  KillUpgradeAt("file");
  ASSERT_EQ(ReadFile(Host(kInstallDir + L"core.txt")), CoreBytes("2.0.0")) << "the child placed its first files";
  EXPECT_EQ(MachineRegistry(), registry);

  // A run of the installed product that changes no file.
  const std::string log = LogRuns();
  ASSERT_EQ(MsiInstallProduct(Wide(V1()), L""), Win32::ERROR_SUCCESS);
  ExpectFilesOf("1.0.0");
  EXPECT_EQ(Products(), std::vector<std::wstring>{kProductV1});
  EXPECT_NE(ReadFile(log).find(kRolledBack), std::string::npos);
  EXPECT_TRUE(WorkFolders().empty());

  ASSERT_EQ(MsiInstallProduct(Wide(V2()), L""), Win32::ERROR_SUCCESS);
  ExpectFilesOf("2.0.0");
  EXPECT_EQ(Products(), std::vector<std::wstring>{kProductV2});
}

TEST_F(MsiInstallJournalTest, AnUpgradeKilledAfterItsRecordsIsOnlyCleanedUp) {
  KillUpgradeAt("commit");
  EXPECT_EQ(Products(), std::vector<std::wstring>{kProductV2});
  ASSERT_FALSE(WorkFolders().empty()) << "the child's work folder holds the earlier version";

  const std::string log = LogRuns();
  ASSERT_EQ(MsiInstallProduct(Wide(V2()), L""), Win32::ERROR_SUCCESS);
  ExpectFilesOf("2.0.0");
  EXPECT_EQ(Products(), std::vector<std::wstring>{kProductV2});
  EXPECT_EQ(ReadFile(log).find(kRolledBack), std::string::npos);
  EXPECT_TRUE(WorkFolders().empty());
}

// A committed run's folder that outlives a later commit is still that
// committed run's: the next run only removes it, and keeps the later files.
TEST_F(MsiInstallJournalTest, ACommittedRunsFolderStaysCommittedAcrossALaterCommit) {
  KillUpgradeAt("commit");
  ASSERT_EQ(WorkFolders().size(), 1u);
  {
    MachineTransaction later(MachineDb::ForThread());
    MsiEngine::NoteRecordsCommitted(MsiEngine::WorkFoldersPath() + "/0123456789abcdef");
    later.Commit();
  }

  const std::string log = LogRuns();
  ASSERT_EQ(MsiInstallProduct(Wide(V2()), L""), Win32::ERROR_SUCCESS);
  ExpectFilesOf("2.0.0");
  EXPECT_EQ(ReadFile(log).find(kRolledBack), std::string::npos);
  EXPECT_TRUE(WorkFolders().empty());
}

bool RemovalFails(const std::string&) { return false; }

// Under the installer lock no live run holds a dead run's folder: one that
// cannot be locked or removed stops every run, whether its run committed or
// not, until it can be dealt with.
TEST_F(MsiInstallJournalTest, ADeadRunsFolderThatCannotBeLockedOrRemovedStopsEveryRun) {
  struct Case {
    const char* gate;
    bool locked;  // else its removal fails
    const char* line;
    const char* version;  // of the files once the folder is dealt with
  };
  const Case cases[] = {
      {"file", true, "cannot open the work folder of an interrupted installation", "1.0.0"},
      {"file", false, "cannot remove the work folder of an interrupted installation", "1.0.0"},
      {"commit", true, "cannot open the work folder of an interrupted installation", "2.0.0"},
      {"commit", false, "cannot remove the work folder of an interrupted installation", "2.0.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.gate) + (c.locked ? ", locked" : ", not removable"));
    TestMachine machine;
    ASSERT_EQ(MsiInstallProduct(Wide(V1()), L"ADDLOCAL=ALL"), Win32::ERROR_SUCCESS);
    KillUpgradeAt(c.gate);
    const std::vector<std::string> left = WorkFolders();
    ASSERT_EQ(left.size(), 1u);
    const std::wstring products = MachineRegistry();
    const std::string log = LogRuns();
    {
      const int held = ::open(left[0].c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      ASSERT_GE(held, 0);
      ASSERT_EQ(::flock(held, c.locked ? LOCK_EX : LOCK_UN), 0);
      MsiEngine::SetWorkFolderRemovalHookForTesting(c.locked ? nullptr : RemovalFails);
      EXPECT_EQ(MsiInstallProduct(Wide(V1()), L"REMOVE=ALL"), Win32::ERROR_INSTALL_FAILURE);
      MsiEngine::SetWorkFolderRemovalHookForTesting(nullptr);
      ::close(held);
    }
    const std::string text = ReadFile(log);
    EXPECT_NE(text.find(std::string(c.line) + " (work folder " + left[0] + "); no installation starts until it can."),
              std::string::npos)
        << text;
    EXPECT_EQ(WorkFolders(), left);
    EXPECT_EQ(MachineRegistry(), products);

    ASSERT_EQ(MsiInstallProduct(Wide(c.version == std::string("1.0.0") ? V1() : V2()), L""), Win32::ERROR_SUCCESS);
    ExpectFilesOf(c.version);
    EXPECT_TRUE(WorkFolders().empty());
  }
}

bool CoreRestoreFails(const std::string& path) { return fs::path(path).filename() != "core.txt"; }

// The upgrade to V2 cancelled at its last file while core.txt cannot be
// put back: the other files come back, the run fails as before, and the log
// says where core.txt's earlier version is kept; that place, or empty.
std::string CancelTheUpgradeWhileCoreCannotBePutBack(const std::string& log) {
  {
    RestoreHook failing(CoreRestoreFails);
    Recorder recorder;
    recorder.answer = [](const Message& m) {
      return m.text.find(L"File: tool.txt") != std::wstring::npos ? Win32::IDCANCEL : 0;
    };
    EXPECT_EQ(MsiInstallProduct(Wide(V2()), L""), Win32::ERROR_INSTALL_USEREXIT);
  }
  EXPECT_FALSE(fs::exists(Host(kInstallDir + L"core.txt")));
  EXPECT_TRUE(ReadFile(Host(kInstallDir + L"data.bin")) == DataBytes("1.0.0"));
  EXPECT_EQ(ReadFile(Host(kInstallDir + L"tools\\tool.txt")), ToolBytes("1.0.0"));
  EXPECT_EQ(Products(), std::vector<std::wstring>{kProductV1});

  const std::string text = ReadFile(log);
  const std::string line = "Cannot restore " + Narrow(kInstallDir) + "core.txt: its earlier version is kept at ";
  const std::size_t start = text.find(line);
  EXPECT_NE(start, std::string::npos) << text;
  if (start == std::string::npos) return {};
  const std::size_t from = start + line.size();
  return text.substr(from, text.find(".\n", from) - from);
}

// One restore fails: its earlier version stays where the log says, and the
// next run puts it back.
TEST_F(MsiInstallJournalTest, ARestoreThatFailsKeepsTheEarlierVersionWhereTheLogSays) {
  const std::string kept = CancelTheUpgradeWhileCoreCannotBePutBack(LogRuns());
  ASSERT_FALSE(kept.empty());
  EXPECT_EQ(ReadFile(kept), CoreBytes("1.0.0"));

  ASSERT_EQ(MsiInstallProduct(Wide(V1()), L""), Win32::ERROR_SUCCESS);
  ExpectFilesOf("1.0.0");
  EXPECT_TRUE(WorkFolders().empty());
}

// While the earlier version still cannot be put back, no run starts over
// it: one that did would commit files that a later rollback of the kept
// folder takes away. Once it can, the next run restores it and installs.
TEST_F(MsiInstallJournalTest, NoRunStartsWhileAnEarlierVersionCannotBePutBack) {
  const std::string log = LogRuns();
  const std::string kept = CancelTheUpgradeWhileCoreCannotBePutBack(log);
  ASSERT_FALSE(kept.empty());
  {
    RestoreHook failing(CoreRestoreFails);
    EXPECT_EQ(MsiInstallProduct(Wide(V2()), L""), Win32::ERROR_INSTALL_FAILURE);
  }
  EXPECT_NE(ReadFile(log).find("could not wholly roll back an interrupted installation"), std::string::npos)
      << ReadFile(log);
  EXPECT_EQ(Products(), std::vector<std::wstring>{kProductV1});
  EXPECT_FALSE(fs::exists(Host(kInstallDir + L"core.txt")));
  EXPECT_EQ(ReadFile(kept), CoreBytes("1.0.0"));

  ASSERT_EQ(MsiInstallProduct(Wide(V2()), L""), Win32::ERROR_SUCCESS);
  ExpectFilesOf("2.0.0");
  EXPECT_EQ(Products(), std::vector<std::wstring>{kProductV2});
  EXPECT_TRUE(WorkFolders().empty());
  ASSERT_EQ(MsiInstallProduct(Wide(V2()), L""), Win32::ERROR_SUCCESS);
  ExpectFilesOf("2.0.0");
}

// Another program puts a file at a target after the journal names it, and
// the run sets it aside to place its own: after a kill, the recovery puts
// the other program's file back and leaves it, though the journal names the
// run's placement first.
TEST(MsiInstallJournalForeignFileTest, AFileAnotherProgramPutAtATargetSurvivesARecovery) {
  ORVA_REQUIRE_PEER(RequireV1AndV2());
  TestMachine machine;
  ASSERT_TRUE(KillChildAtItsGate("MsiInstallJournalChild.DISABLED_InstallsUntilItsGate",
                                 {"ORVA_TEST_MACHINE=" + machine.Root(), "ORVA_TEST_PACKAGE=" + V1(),
                                  "ORVA_TEST_GATE=foreign"}))
      << "the child ended before its gate";
  ASSERT_TRUE(ReadFile(Host(kInstallDir + L"data.bin")) == DataBytes("1.0.0")) << "the run placed its own data.bin";

  const std::vector<std::wstring> log = MsiEngine::RemoveStaleWorkFolders().log;
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(Narrow(log[0]).find(kRolledBack), std::string::npos);
  EXPECT_EQ(ReadFile(Host(kInstallDir + L"data.bin")), kForeignData);
  EXPECT_FALSE(fs::exists(Host(kInstallDir + L"core.txt")));
  EXPECT_TRUE(Products().empty());
  EXPECT_TRUE(WorkFolders().empty());
}

// The steps of one path undone in either order, and undone again, leave the
// file another program put there: one the run set aside before placing its
// own, or one that came after a kill cut the run short of placing its own.
TEST(MsiInstallJournalStepsTest, AnotherProgramsFileStaysWhicheverStepOfItsPathIsUndoneFirst) {
  struct Case {
    const char* name;
    bool setAside;  // else it came after the kill, and the run placed nothing
    bool removalFirst;
  };
  const Case cases[] = {
      {"set aside, the placement undone first", true, false},
      {"set aside, the removal undone first", true, true},
      {"came after the kill", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestMachine machine;
    const std::string folder = machine.Folder();
    const std::string target = folder + "/target.txt";
    const MsiEngine::FileStep placed{MsiEngine::StepKind::Placed, target, folder + "/aside-1", false,
                                     MsiEngine::BytesIdentity("the run's")};
    const MsiEngine::FileStep removed{MsiEngine::StepKind::Removed, target, folder + "/aside-2", false, {}};
    std::vector<MsiEngine::FileStep> steps = {placed};
    if (c.setAside) {
      TestSupport::WriteFile(target, "the run's");
      TestSupport::WriteFile(removed.aside, "the other program's");
      steps = c.removalFirst ? std::vector<MsiEngine::FileStep>{removed, placed}
                             : std::vector<MsiEngine::FileStep>{placed, removed};
    } else {
      TestSupport::WriteFile(target, "the other program's");
    }
    for (int round = 0; round < 2; ++round) {
      for (const MsiEngine::FileStep& step : steps) EXPECT_TRUE(MsiEngine::UndoFileStep(step));
      EXPECT_EQ(ReadFile(target), "the other program's") << "round " << round;
    }
  }
}

// A staged file keeps its identity through the rename into place: undoing
// the placement removes it, but not a copy of the same bytes that another
// program put there before the rename.
TEST(MsiInstallJournalStepsTest, AStagedFileIsToldFromACopyOfItsBytes) {
  TestMachine machine;
  const std::string folder = machine.Folder();
  const std::string staged = folder + "/file-0";
  const std::string target = folder + "/target.txt";
  TestSupport::WriteFile(staged, "the run's");
  const MsiEngine::FileStep placed{MsiEngine::StepKind::Placed, target, folder + "/aside-1", false,
                                   MsiEngine::FileIdentity(staged)};
  ASSERT_EQ(placed.identity.front(), 'i');

  TestSupport::WriteFile(target, "the run's");
  EXPECT_TRUE(MsiEngine::UndoFileStep(placed));
  EXPECT_EQ(ReadFile(target), "the run's");

  fs::rename(staged, target);
  EXPECT_TRUE(MsiEngine::UndoFileStep(placed));
  EXPECT_FALSE(fs::exists(target));
}

// A dead run's journal ends in a record that its kill tore: the moves that
// the whole records describe are undone, whether they were made or not; the
// torn record's target is left as it is.
TEST(MsiInstallJournalTornTest, ATornLastRecordIsIgnoredAndTheRestIsUndone) {
  struct Tail {
    const char* name;
    std::size_t cut;  // bytes of the record's end that never reached the disk
    bool spoil;       // one byte of what reached it changed
  };
  const std::vector<Tail> tails = {
      {"cut in its target", 40, false},
      {"cut before its line's end", 1, false},
      {"whole, a byte changed", 0, true},
  };
  for (const Tail& tail : tails) {
    SCOPED_TRACE(tail.name);
    TestMachine machine;
    const std::string target = machine.Folder() + "/target";
    const std::string work = MsiEngine::WorkFoldersPath() + "/00c0ffee00c0ffee";
    ASSERT_TRUE(fs::create_directories(target + "/made"));
    ASSERT_TRUE(fs::create_directories(work));
    {
      MsiEngine::JournalWriter journal(work);
      ASSERT_TRUE(journal.Write({
          {MsiEngine::StepKind::MadeFolder, target + "/made", {}, false, {}},
          {MsiEngine::StepKind::Placed, target + "/made/new.txt", work + "/aside-1", false, {}},
          {MsiEngine::StepKind::Placed, target + "/replaced.txt", work + "/aside-2", true, {}},
          {MsiEngine::StepKind::Placed, target + "/not-yet-replaced.txt", work + "/aside-3", true, {}},
          {MsiEngine::StepKind::Removed, target + "/removed.txt", work + "/aside-4", false, {}},
          {MsiEngine::StepKind::Removed, target + "/not-yet-removed.txt", work + "/aside-5", false, {}},
      }));
    }
    // What the dead run did: every change but the two "not yet".
    TestSupport::WriteFile(target + "/made/new.txt", "new");
    TestSupport::WriteFile(work + "/aside-2", "replaced before");
    TestSupport::WriteFile(target + "/replaced.txt", "replaced after");
    TestSupport::WriteFile(target + "/not-yet-replaced.txt", "not yet replaced");
    TestSupport::WriteFile(work + "/aside-4", "removed before");
    TestSupport::WriteFile(target + "/not-yet-removed.txt", "not yet removed");
    TestSupport::WriteFile(target + "/torn.txt", "the torn record's target");
    // The torn record: what its writer would have appended, in part.
    const std::string scratch = machine.Folder() + "/scratch";
    ASSERT_TRUE(fs::create_directories(scratch));
    {
      MsiEngine::JournalWriter journal(scratch);
      ASSERT_TRUE(journal.Write({{MsiEngine::StepKind::Placed, target + "/torn.txt", work + "/aside-6", false, {}}}));
    }
    std::string torn = ReadFile(scratch + "/journal");
    torn.resize(torn.size() - tail.cut);
    if (tail.spoil) torn[torn.size() / 2] ^= 1;
    std::ofstream(work + "/journal", std::ios::binary | std::ios::app) << torn;

    EXPECT_EQ(MsiEngine::ReadJournal(work).value().size(), 6u);
    const std::vector<std::wstring> log = MsiEngine::RemoveStaleWorkFolders().log;
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(Narrow(log[0]).find(kRolledBack), std::string::npos);
    EXPECT_NE(Narrow(log[0]).find(work), std::string::npos);
    EXPECT_FALSE(fs::exists(target + "/made"));
    EXPECT_EQ(ReadFile(target + "/replaced.txt"), "replaced before");
    EXPECT_EQ(ReadFile(target + "/not-yet-replaced.txt"), "not yet replaced");
    EXPECT_EQ(ReadFile(target + "/removed.txt"), "removed before");
    EXPECT_EQ(ReadFile(target + "/not-yet-removed.txt"), "not yet removed");
    EXPECT_EQ(ReadFile(target + "/torn.txt"), "the torn record's target");
    EXPECT_FALSE(fs::exists(work));
  }
}

// Undoing a step twice, as a run killed during its rollback makes the next
// one do, changes nothing the first undo put back.
TEST(MsiInstallJournalTornTest, UndoingAStepAgainLeavesWhatTheFirstUndoPutBack) {
  TestMachine machine;
  const std::string folder = machine.Folder();
  const std::vector<MsiEngine::FileStep> steps = {
      {MsiEngine::StepKind::Placed, folder + "/placed.txt", folder + "/aside-1", false, {}},
      {MsiEngine::StepKind::Placed, folder + "/replaced.txt", folder + "/aside-2", true, {}},
      {MsiEngine::StepKind::Removed, folder + "/removed.txt", folder + "/aside-3", false, {}},
  };
  TestSupport::WriteFile(folder + "/placed.txt", "new");
  TestSupport::WriteFile(folder + "/replaced.txt", "new");
  TestSupport::WriteFile(folder + "/aside-2", "before");
  TestSupport::WriteFile(folder + "/aside-3", "before");
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    for (auto step = steps.rbegin(); step != steps.rend(); ++step) EXPECT_TRUE(MsiEngine::UndoFileStep(*step));
    EXPECT_FALSE(fs::exists(folder + "/placed.txt"));
    EXPECT_EQ(ReadFile(folder + "/replaced.txt"), "before");
    EXPECT_EQ(ReadFile(folder + "/removed.txt"), "before");
  }
}

// A kill during a copy across file systems leaves a partial copy beside
// the target; undoing the step takes it away.
TEST(MsiInstallJournalStepsTest, AnUndoneStepLeavesNoPartialCopyBehind) {
  TestMachine machine;
  const std::string folder = machine.Folder();
  const std::vector<MsiEngine::FileStep> steps = {
      {MsiEngine::StepKind::Placed, folder + "/placed.txt", folder + "/aside-1", false, {}},
      {MsiEngine::StepKind::Removed, folder + "/removed.txt", folder + "/aside-2", false, {}},
  };
  TestSupport::WriteFile(folder + "/placed.txt.orva-partial", "cut short");
  TestSupport::WriteFile(folder + "/removed.txt.orva-partial", "cut short");
  TestSupport::WriteFile(folder + "/aside-2", "before");
  for (auto step = steps.rbegin(); step != steps.rend(); ++step) EXPECT_TRUE(MsiEngine::UndoFileStep(*step));
  EXPECT_FALSE(fs::exists(folder + "/placed.txt.orva-partial"));
  EXPECT_FALSE(fs::exists(folder + "/removed.txt.orva-partial"));
  EXPECT_EQ(ReadFile(folder + "/removed.txt"), "before");
}

// An aside copy that cannot be looked at may be the only copy of an earlier
// version: its undo fails, so its folder stays, and the target is left as it is.
TEST(MsiInstallJournalStepsTest, AnAsideCopyThatCannotBeLookedAtIsNotTakenForAbsent) {
  TestMachine machine;
  const std::string folder = machine.Folder();
  fs::create_symlink("loop", folder + "/loop");  // ELOOP, where a missing copy gives ENOENT
  const std::vector<MsiEngine::FileStep> steps = {
      {MsiEngine::StepKind::Placed, folder + "/replaced.txt", folder + "/loop/aside-1", true, {}},
      {MsiEngine::StepKind::Removed, folder + "/removed.txt", folder + "/loop/aside-2", false, {}},
  };
  TestSupport::WriteFile(folder + "/replaced.txt", "the run's");
  for (const MsiEngine::FileStep& step : steps) EXPECT_FALSE(MsiEngine::UndoFileStep(step)) << step.path;
  EXPECT_EQ(ReadFile(folder + "/replaced.txt"), "the run's");
}

// A dead run's journal that cannot be read cannot say what to undo: its
// folder and what it keeps stay, and no run starts over it.
TEST(MsiInstallJournalStepsTest, AJournalThatCannotBeReadKeepsItsFolderAndNoRunStarts) {
  TestMachine machine;
  const std::string work = MsiEngine::WorkFoldersPath() + "/00c0ffee00c0ffee";
  ASSERT_TRUE(fs::create_directories(work + "/journal"));  // no file to read
  TestSupport::WriteFile(work + "/aside-1", "before");

  const MsiEngine::StaleWorkFolders stale = MsiEngine::RemoveStaleWorkFolders();
  EXPECT_FALSE(stale.allRemoved);
  ASSERT_EQ(stale.log.size(), 1u);
  EXPECT_NE(Narrow(stale.log[0]).find("cannot tell what an interrupted installation changed"), std::string::npos);
  EXPECT_NE(Narrow(stale.log[0]).find(work), std::string::npos);
  EXPECT_EQ(ReadFile(work + "/aside-1"), "before");
  MsiEngine::WorkFolder next;
  EXPECT_FALSE(next.Create());
  EXPECT_EQ(ReadFile(work + "/aside-1"), "before");
}

// A folder the files need that cannot be made is named, not taken for a
// journal that could not be written.
TEST(MsiInstallJournalStepsTest, AFolderThatCannotBeMadeIsNamed) {
  TestMachine machine;
  const std::string work = machine.Folder() + "/work";
  ASSERT_TRUE(fs::create_directories(work));
  const std::string folder = machine.Folder() + "/" + std::string(300, 'f');  // longer than a name may be
  MsiEngine::FileTransaction files(work);
  EXPECT_FALSE(files.ExpectPlacements({{folder + "/file.txt", {}}}));
  EXPECT_EQ(files.UnmadeFolder(), folder);
}

}  // namespace
