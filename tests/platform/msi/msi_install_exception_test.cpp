#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "support/machine_fixture.h"
#include "support/msi_install_test_support.h"
#include "support/spawn.h"
#include "platform/linux/msi/engine/files.h"
#include "platform/linux/msi/engine/records.h"
#include "platform/linux/msi/engine/work_folder.h"
#include "platform/msi/msi_install.h"
#include "engine_run_checks.h"

// A run that an exception ends before its records commit loses nothing it
// replaced: it rolls back in the run, or, when the rollback itself cannot go
// on, leaves its work folder whole for the next run to roll back.
namespace {

using namespace Platform;
using namespace EngineTest;

// Version 2 without the Tools feature: the upgrade removes version 1's
// tool.txt, then places core.txt and data.bin over version 1's.
const std::vector<std::string> kWithoutTools = {
    "DELETE FROM File WHERE File='ToolFile'",
    "DELETE FROM FeatureComponents WHERE Component_='ToolsComponent'",
    "DELETE FROM Component WHERE Component='ToolsComponent'",
    "DELETE FROM Feature WHERE Feature='Tools'",
};

std::string V2WithoutTools() { return PackagePath("v2-without-tools", {kProductV2, "2.0.0", kWithoutTools}); }

// The same with a data.bin larger than the address-space limit's room.
constexpr std::size_t kLargeData = std::size_t{24} << 20;
std::string LargeV2WithoutTools() {
  return PackagePath("v2-large-without-tools", {kProductV2, "2.0.0", kWithoutTools, kLargeData});
}

[[noreturn]] void Throw() { throw std::bad_alloc(); }

// Whether a move took a file of the product's folder aside into the run's
// work folder.
bool SetsAside(const std::string& source, const std::string& target, const char* name) {
  return target.rfind(MsiEngine::WorkFoldersPath(), 0) == 0 && source.size() >= std::strlen(name) &&
         source.compare(source.size() - std::strlen(name), std::string::npos, name) == 0;
}

struct Stage {
  const char* name;
  void (*arm)();
};

const Stage kStages[] = {
    {"right after the older product's file went aside",
     [] { MsiEngine::SetMoveHookForTesting([](const std::string& source, const std::string& target) {
            if (SetsAside(source, target, "tool.txt")) Throw();
          }); }},
    {"right after a file it replaces went aside",
     [] { MsiEngine::SetMoveHookForTesting([](const std::string& source, const std::string& target) {
            if (SetsAside(source, target, "core.txt")) Throw();
          }); }},
    {"removing the older product's files",
     [] { MsiEngine::SetChangeHookForTesting([](MsiEngine::StepKind kind) {
            if (kind == MsiEngine::StepKind::Removed) Throw();
          }); }},
    {"between placing files",
     [] { MsiEngine::SetChangeHookForTesting([](MsiEngine::StepKind kind) {
            if (kind == MsiEngine::StepKind::Placed) Throw();
          }); }},
    {"writing the records", [] { MsiEngine::SetProductRecordHookForTesting([](MsiEngine::RecordChange) -> bool {
       Throw();
     }); }},
};

struct Disarm {
  ~Disarm() {
    MsiEngine::SetChangeHookForTesting(nullptr);
    MsiEngine::SetMoveHookForTesting(nullptr);
    MsiEngine::SetProductRecordHookForTesting(nullptr);
    MsiEngine::SetCommitHookForTesting(nullptr);
  }
};

bool RestoreThrows(const std::string&) { Throw(); }

class MsiInstallExceptionTest : public ::testing::Test {
 protected:
  void SetUp() override { ORVA_REQUIRE_PEER(RequireV1AndV2()); }
  void TearDown() override { MsiEnableLog(0, nullptr, 0); }
};

TEST_F(MsiInstallExceptionTest, AnExceptionAtEachStageOfAnUpgradeLeavesTheEarlierVersionWhole) {
  const std::string upgrade = V2WithoutTools();
  ASSERT_FALSE(upgrade.empty());
  for (const Stage& stage : kStages) {
    for (const bool rollbackThrows : {false, true}) {
      SCOPED_TRACE(std::string(stage.name) + (rollbackThrows ? ", and again in the rollback" : ""));
      TestMachine machine;
      ASSERT_EQ(MsiInstallProduct(Wide(V1()), L"ADDLOCAL=ALL"), Win32::ERROR_SUCCESS);
      const std::string log = machine.Folder() + "/upgrade.log";
      ASSERT_EQ(MsiEnableLog(0x1FDF, Wide(log).c_str(), 0), Win32::ERROR_SUCCESS);
      {
        Disarm disarm;
        stage.arm();
        std::optional<RestoreHook> throwing;
        if (rollbackThrows) throwing.emplace(RestoreThrows);
        EXPECT_EQ(MsiInstallProduct(Wide(upgrade), L""), Win32::ERROR_INSTALL_FAILURE);
      }
      MsiEnableLog(0, nullptr, 0);
      EXPECT_EQ(Products(), std::vector<std::wstring>{kProductV1});
      if (!rollbackThrows) {
        ExpectFilesOf("1.0.0");
        EXPECT_TRUE(WorkFolders().empty());
        EXPECT_NE(ReadFile(log).find("The installation stopped on an unexpected error: std::bad_alloc"),
                  std::string::npos);
      } else {
        EXPECT_EQ(WorkFolders().size(), 1u) << "the folder that holds the earlier versions";
      }

      // The next run, of the installed product, changes no file of its own.
      ASSERT_EQ(MsiInstallProduct(Wide(V1()), L""), Win32::ERROR_SUCCESS);
      ExpectFilesOf("1.0.0");
      EXPECT_EQ(Products(), std::vector<std::wstring>{kProductV1});
      EXPECT_TRUE(WorkFolders().empty());
    }
  }
}

// Once the records are committed the run has succeeded: an exception in
// the clean-up that follows is logged, and what is left of it goes with
// the work folder.
TEST_F(MsiInstallExceptionTest, AnExceptionAfterTheRecordsCommitLeavesTheRunASuccess) {
  const std::string upgrade = V2WithoutTools();
  ASSERT_FALSE(upgrade.empty());
  TestMachine machine;
  ASSERT_EQ(MsiInstallProduct(Wide(V1()), L"ADDLOCAL=ALL"), Win32::ERROR_SUCCESS);
  const std::string log = machine.Folder() + "/upgrade.log";
  ASSERT_EQ(MsiEnableLog(0x1FDF, Wide(log).c_str(), 0), Win32::ERROR_SUCCESS);
  {
    Disarm disarm;
    MsiEngine::SetCommitHookForTesting([] { Throw(); });
    EXPECT_EQ(MsiInstallProduct(Wide(upgrade), L""), Win32::ERROR_SUCCESS);
  }
  MsiEnableLog(0, nullptr, 0);
  EXPECT_NE(ReadFile(log).find("its clean-up stopped on an unexpected error: std::bad_alloc"), std::string::npos);
  EXPECT_EQ(Products(), std::vector<std::wstring>{kProductV2});
  EXPECT_EQ(ReadFile(Host(kInstallDir + L"core.txt")), CoreBytes("2.0.0"));
  EXPECT_FALSE(std::filesystem::exists(Host(kInstallDir + L"tools\\tool.txt")));
  // Version 1's cached package went with what the run kept aside.
  EXPECT_EQ(CachedPackages(), 1u);
  EXPECT_TRUE(WorkFolders().empty());
}

// The child of the test below: upgrades, on the machine ORVA_TEST_MACHINE,
// to ORVA_TEST_PACKAGE, with room in its address space for the run but not
// for the large file's bytes. Passes when the run got as far as copying
// files and failed.
TEST(MsiInstallExceptionChild, DISABLED_UpgradesUnderAnAddressSpaceLimit) {
  const char* package = std::getenv("ORVA_TEST_PACKAGE");
  const char* machine = std::getenv("ORVA_TEST_MACHINE");
  ASSERT_TRUE(package != nullptr && machine != nullptr);
  SetMachineRootForTesting(machine);
  Recorder recorder;
  std::ifstream status("/proc/self/status");
  std::string line;
  rlim_t used = 0;
  while (std::getline(status, line)) {
    if (line.rfind("VmSize:", 0) == 0) used = std::stoull(line.substr(7)) * 1024;
  }
  ASSERT_NE(used, 0u);
  const rlim_t room = std::stoull(std::getenv("ORVA_TEST_ROOM_MB")) << 20;
  const rlimit limit{used + room, RLIM_INFINITY};
  ASSERT_EQ(::setrlimit(RLIMIT_AS, &limit), 0);
  const std::uint32_t result = MsiInstallProduct(Wide(package), L"");
  bool copying = false;
  for (const std::wstring& text : recorder.TextsOf(INSTALLMESSAGE_ACTIONSTART)) {
    copying = copying || text.find(L"InstallFiles") != std::wstring::npos;
  }
  EXPECT_EQ(result, Win32::ERROR_INSTALL_FAILURE);
  EXPECT_TRUE(copying) << "the run failed before it removed version 1's files";
}

TEST_F(MsiInstallExceptionTest, AnUpgradeThatRunsOutOfAddressSpaceLeavesTheEarlierVersionWhole) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer's shadow memory does not fit an address-space limit";
#endif
  const std::string upgrade = LargeV2WithoutTools();
  ASSERT_FALSE(upgrade.empty());
  TestMachine machine;
  ASSERT_EQ(MsiInstallProduct(Wide(V1()), L"ADDLOCAL=ALL"), Win32::ERROR_SUCCESS);
  TestSupport::SpawnOptions options;
  // Room for the cabinet's buffer of the large file (rounded up to 32 MB),
  // not for the copy of its bytes that the run takes.
  options.environment = {"ORVA_TEST_MACHINE=" + machine.Root(), "ORVA_TEST_PACKAGE=" + upgrade,
                         "ORVA_TEST_ROOM_MB=48"};
  const TestSupport::ProgramResult child = TestSupport::RunProgram(
      {"/proc/self/exe", "--gtest_filter=MsiInstallExceptionChild.*", "--gtest_also_run_disabled_tests"}, options);
  ASSERT_TRUE(child.Succeeded()) << child.exitCode << child.output << child.errors;

  EXPECT_EQ(Products(), std::vector<std::wstring>{kProductV1});
  // What the next run finds of the failed one.
  MsiEngine::RemoveStaleWorkFolders();
  ExpectFilesOf("1.0.0");
  EXPECT_TRUE(WorkFolders().empty());
}

}  // namespace
