#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/machine_fixture.h"
#include "support/msi_install_test_support.h"
#include "platform/linux/msi/engine/files.h"
#include "platform/linux/msi/engine/work_folder.h"

// What the tests of runs that end early check: the work folders left, the
// installed version's files, and a restore that fails or throws.
namespace EngineTest {

inline std::vector<std::string> WorkFolders() {
  std::vector<std::string> folders;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(Platform::MsiEngine::WorkFoldersPath(), error))
    folders.push_back(entry.path().string());
  return folders;
}

// The payload of a version, as the fixture's files hold it.
inline void ExpectFilesOf(const std::string& version) {
  EXPECT_EQ(ReadFile(Host(kInstallDir + L"core.txt")), CoreBytes(version));
  EXPECT_TRUE(ReadFile(Host(kInstallDir + L"data.bin")) == DataBytes(version));
  EXPECT_EQ(ReadFile(Host(kInstallDir + L"tools\\tool.txt")), ToolBytes(version));
}

// Tests of runs over version 1, installed with every feature on a machine
// of the test's own.
class Version1Installed : public ::testing::Test {
 protected:
  void SetUp() override {
    ORVA_REQUIRE_PEER(RequireV1AndV2());
    ASSERT_EQ(Platform::MsiInstallProduct(Wide(V1()), L"ADDLOCAL=ALL"), Platform::Win32::ERROR_SUCCESS);
  }
  void TearDown() override { Platform::MsiEnableLog(0, nullptr, 0); }

  // Logs the runs that follow to a file, emptied first; its path.
  std::string LogRuns() {
    const std::string log = machine_.Folder() + "/install.log";
    std::filesystem::remove(log);
    EXPECT_EQ(Platform::MsiEnableLog(0x1FDF, Wide(log).c_str(), 0), Platform::Win32::ERROR_SUCCESS);
    return log;
  }

  TestMachine machine_;
};

struct RestoreHook {
  explicit RestoreHook(bool (*hook)(const std::string&)) { Platform::MsiEngine::SetRestoreHookForTesting(hook); }
  ~RestoreHook() { Platform::MsiEngine::SetRestoreHookForTesting(nullptr); }
  RestoreHook(const RestoreHook&) = delete;
  RestoreHook& operator=(const RestoreHook&) = delete;
};

}  // namespace EngineTest
