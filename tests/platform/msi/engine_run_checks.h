#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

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

struct RestoreHook {
  explicit RestoreHook(bool (*hook)(const std::string&)) { Platform::MsiEngine::SetRestoreHookForTesting(hook); }
  ~RestoreHook() { Platform::MsiEngine::SetRestoreHookForTesting(nullptr); }
  RestoreHook(const RestoreHook&) = delete;
  RestoreHook& operator=(const RestoreHook&) = delete;
};

}  // namespace EngineTest
