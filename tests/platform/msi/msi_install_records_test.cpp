#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>

#include "support/commit_counter.h"
#include "support/machine_fixture.h"
#include "support/msi_install_test_support.h"
#include "platform/linux/database/machine_db.h"
#include "platform/linux/msi/engine/journal.h"
#include "platform/linux/msi/engine/records.h"
#include "platform/msi/msi_install.h"
#include "platform/registry/registry.h"
#include "platform/registry/registry_text.h"
#include "killed_run.h"

// A run's record changes land in the machine database whole or not at all.
namespace {

using namespace Platform;
using namespace EngineTest;
namespace fs = std::filesystem;

// Removes the record hook however the test ends.
struct RecordHook {
  explicit RecordHook(bool (*hook)(MsiEngine::RecordChange)) { MsiEngine::SetProductRecordHookForTesting(hook); }
  ~RecordHook() { MsiEngine::SetProductRecordHookForTesting(nullptr); }
};

bool FailWrites(MsiEngine::RecordChange change) { return change != MsiEngine::RecordChange::Write; }
bool FailDeletes(MsiEngine::RecordChange change) { return change != MsiEngine::RecordChange::Delete; }

class MsiInstallRecordsTest : public ::testing::Test {
 protected:
  void SetUp() override { ORVA_REQUIRE_PEER(RequireV1AndV2()); }

  TestMachine machine_;
};

struct Syncs {
  int journal = 0;
  int records = 0;
};
Syncs counted;

void CountSync(MsiEngine::SyncKind kind) {
  ++(kind == MsiEngine::SyncKind::Journal ? counted.journal : counted.records);
}

// A run commits its record changes once. It syncs its journal, and makes
// that commit durable, only where a power cut could otherwise cost a file:
// for what it sets aside, and for what its commit lets go.
TEST_F(MsiInstallRecordsTest, ARunCommitsOnceAndSyncsOnlyWhereAPowerCutCouldCostAFile) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::wstring>> before;  // package, command line
    std::string package;
    std::wstring commandLine;
    Syncs syncs;
  };
  const std::vector<Case> cases = {
      {"first installation", {}, V1(), L"ADDLOCAL=ALL", {0, 0}},
      {"a feature added", {{V1(), L""}}, V1(), L"ADDLOCAL=Tools", {0, 0}},
      // The predecessor's cached package goes aside in a batch of its own,
      // as none of its files goes.
      {"major upgrade over every file", {{V1(), L"ADDLOCAL=ALL"}}, V2(), L"", {2, 1}},
      {"a feature removed", {{V1(), L"ADDLOCAL=ALL"}}, V1(), L"REMOVE=Tools", {1, 1}},
      {"removal", {{V1(), L"ADDLOCAL=ALL"}}, V1(), L"REMOVE=ALL", {1, 1}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    TestMachine machine;
    for (const auto& [package, commandLine] : test.before)
      ASSERT_EQ(MsiInstallProduct(Wide(package), commandLine), Win32::ERROR_SUCCESS);
    // The connection makes the tables it uses once; that is no part of a run.
    ASSERT_EQ(RegDeleteTree(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Orva\\Missing"), Win32::ERROR_FILE_NOT_FOUND);
    MsiEngine::RequireCommitMarks();
    CommitCounter counter(MachineDb::ForThread().Handle());
    counted = {};
    MsiEngine::SetSyncHookForTesting(CountSync);
    EXPECT_EQ(MsiInstallProduct(Wide(test.package), test.commandLine), Win32::ERROR_SUCCESS);
    MsiEngine::SetSyncHookForTesting(nullptr);
    EXPECT_EQ(counter.Commits(), 1);
    EXPECT_EQ(counted.journal, test.syncs.journal);
    EXPECT_EQ(counted.records, test.syncs.records);
  }
}

// A record change fails half-way (the product's write, or the removal of a
// product it replaces or removes): the run fails, the records, cached
// packages and files are as they were, and the same run succeeds later.
TEST_F(MsiInstallRecordsTest, ARecordChangeThatFailsHalfWayLeavesEveryProductAsItWas) {
  struct Case {
    const char* name;
    bool v1Installed;
    std::string package;
    std::wstring commandLine;
    bool (*hook)(MsiEngine::RecordChange);
    std::vector<std::wstring> productsAfterRetry;
  };
  const std::vector<Case> cases = {
      {"first installation, its records", false, V1(), L"", FailWrites, {kProductV1}},
      {"major upgrade, its records", true, V2(), L"", FailWrites, {kProductV2}},
      {"major upgrade, the removal of its predecessor", true, V2(), L"", FailDeletes, {kProductV2}},
      {"removal", true, V1(), L"REMOVE=ALL", FailDeletes, {}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    TestMachine machine;
    if (test.v1Installed) {
      ASSERT_EQ(MsiInstallProduct(Wide(V1()), L"ADDLOCAL=ALL"), Win32::ERROR_SUCCESS);
    }
    const std::wstring registry = MachineRegistry();
    const std::set<std::string> cached = CachedPackageNames();
    {
      RecordHook failing(test.hook);
      EXPECT_EQ(MsiInstallProduct(Wide(test.package), test.commandLine), Win32::ERROR_INSTALL_FAILURE);
    }
    EXPECT_EQ(MachineRegistry(), registry);
    EXPECT_EQ(CachedPackageNames(), cached);
    if (test.v1Installed) {
      EXPECT_EQ(ReadFile(Host(kInstallDir + L"core.txt")), CoreBytes("1.0.0"));
    } else {
      EXPECT_FALSE(fs::exists(Host(kInstallDir)));
    }
    EXPECT_EQ(MsiInstallProduct(Wide(test.package), test.commandLine), Win32::ERROR_SUCCESS);
    EXPECT_EQ(Products(), test.productsAfterRetry);
  }
}

// The commit of the first records' transaction is refused once armed.
bool refuseCommit = false;
int RefuseArmedCommit(void*) { return std::exchange(refuseCommit, false) ? 1 : 0; }

// A records' transaction that does not commit takes nothing with it that a
// later run needs: the table of commit marks is made before it begins.
TEST_F(MsiInstallRecordsTest, ARecordsCommitThatDoesNotTakeLeavesTheNextRunAbleToRecord) {
  sqlite3* db = MachineDb::ForThread().Handle();
  sqlite3_commit_hook(db, RefuseArmedCommit, nullptr);
  {
    // Armed half-way through the product's records.
    RecordHook arming([](MsiEngine::RecordChange) { return refuseCommit = true; });
    EXPECT_EQ(MsiInstallProduct(Wide(V1()), L""), Win32::ERROR_INSTALL_FAILURE);
  }
  sqlite3_commit_hook(db, nullptr, nullptr);
  EXPECT_EQ(Products(), std::vector<std::wstring>{});
  EXPECT_EQ(MsiInstallProduct(Wide(V1()), L""), Win32::ERROR_SUCCESS);
  EXPECT_EQ(Products(), std::vector<std::wstring>{kProductV1});
}

// The child of the test below: installs the package ORVA_TEST_PACKAGE on
// the machine ORVA_TEST_MACHINE and, half-way through its records, stops at
// its gate.
TEST(MsiInstallRecordsChild, DISABLED_InstallsUntilHalfItsRecordsAreWritten) {
  const char* package = std::getenv("ORVA_TEST_PACKAGE");
  const char* machine = std::getenv("ORVA_TEST_MACHINE");
  ASSERT_TRUE(package != nullptr && machine != nullptr);
  SetMachineRootForTesting(machine);
  RecordHook stopping([](MsiEngine::RecordChange) -> bool { ReachGateAndWait(); });
  ADD_FAILURE() << "the installation ended before its records: " << MsiInstallProduct(Wide(package), L"");
}

TEST_F(MsiInstallRecordsTest, ARunKilledWhileRecordingLeavesEachProductWholeOrAbsent) {
  ASSERT_EQ(MsiInstallProduct(Wide(V1()), L"ADDLOCAL=ALL"), Win32::ERROR_SUCCESS);
  const std::wstring registry = MachineRegistry();
  ASSERT_TRUE(KillChildAtItsGate("MsiInstallRecordsChild.DISABLED_InstallsUntilHalfItsRecordsAreWritten",
                                 {"ORVA_TEST_MACHINE=" + machine_.Root(), "ORVA_TEST_PACKAGE=" + V2()}))
      << "the child ended before half its records";

  // The upgrade is absent and the product it was replacing whole.
  EXPECT_EQ(MachineRegistry(), registry);
  EXPECT_EQ(Products(), std::vector<std::wstring>{kProductV1});
  EXPECT_EQ(MsiQueryFeatureState(kProductV1, L"Tools"), Win32::INSTALLSTATE_LOCAL);
  // Nothing of the dead run holds the machine.
  EXPECT_EQ(MsiInstallProduct(Wide(V2()), L""), Win32::ERROR_SUCCESS);
  EXPECT_EQ(Products(), std::vector<std::wstring>{kProductV2});
}

// Writes registry values on a thread of its own when asked, as a
// bootstrapper that keeps its state from another thread while its message
// handler waits.
class RegistryWriter {
 public:
  RegistryWriter() : thread_([this] { Serve(); }) {}
  ~RegistryWriter() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }

  // Asks for one write and waits for it; false when it failed or took
  // longer than the bound (well under the database's busy time-out).
  bool Write() {
    std::unique_lock<std::mutex> lock(mutex_);
    const int asked = ++asked_;
    changed_.notify_all();
    return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return done_ >= asked; }) && failures_ == 0;
  }

 private:
  void Serve() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      changed_.wait(lock, [&] { return stop_ || done_ < asked_; });
      if (stop_) return;
      lock.unlock();
      const bool written = WriteStep(static_cast<std::uint32_t>(done_ + 1));
      lock.lock();
      if (!written) ++failures_;
      ++done_;
      changed_.notify_all();
    }
  }

  static bool WriteStep(std::uint32_t step) {
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Orva\\Setup", 0, nullptr, 0, Win32::KEY_ALL_ACCESS, nullptr,
                       &key, nullptr) != Win32::ERROR_SUCCESS)
      return false;
    const LSTATUS status = RegSetValueEx(key, L"Step", 0, Win32::REG_DWORD, reinterpret_cast<std::uint8_t*>(&step), 4);
    RegCloseKey(key);
    return status == Win32::ERROR_SUCCESS;
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  int asked_ = 0;
  int done_ = 0;
  int failures_ = 0;
  bool stop_ = false;
  std::thread thread_;
};

TEST_F(MsiInstallRecordsTest, AnotherThreadWritesTheMachineWhileTheRunWaitsForItsAnswer) {
  RegistryWriter writer;
  int writes = 0;
  bool allWritten = true;
  Recorder recorder;
  recorder.answer = [&](const Message&) {
    // After one write that could not be made, the rest would only wait too.
    if (allWritten) allWritten = writer.Write();
    ++writes;
    return 0;
  };
  ASSERT_EQ(MsiInstallProduct(Wide(V1()), L"ADDLOCAL=ALL"), Win32::ERROR_SUCCESS);
  EXPECT_GT(writes, 10);
  EXPECT_TRUE(allWritten);
}

}  // namespace
