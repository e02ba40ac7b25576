/*
 * Checks that a machine comes into being on the first use of a store, here the registry, and that
 * merely asking whether it exists creates nothing. UnmadeRoot supplies the unused root for the
 * first test; the second passes its root explicitly and calls CreateMachine itself.
 */
#include "platform/machine/machine_root.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/files/file_version.h"
#include "platform/registry/registry.h"
#include "support/temp_folder.h"

namespace {

// Points the process at a root that holds nothing yet, for the test's life.
class UnmadeRoot {
 public:
  // root_ is already set here because members are built in declaration order, folder_ before
  // root_. The destructor's body runs before folder_ is destroyed, so the process stops using the
  // root first.
  UnmadeRoot() { Platform::SetMachineRootForTesting(root_); }
  ~UnmadeRoot() { Platform::SetMachineRootForTesting(""); }
  const std::string& Root() const { return root_; }

 private:
  TestSupport::TempFolder folder_{"orva-unmade"};
  std::string root_ = folder_.Path("root");
};

TEST(MachineRoot, FirstUseMakesTheMachineAsCreateMachineDoes) {
  UnmadeRoot unmade;
  EXPECT_FALSE(Platform::MachineExists(unmade.Root()));
  // The first use of a store: the registry.
  Platform::HKEY key = nullptr;
  ASSERT_EQ(Platform::RegOpenKeyEx(Platform::HKEY_LOCAL_MACHINE, L"SOFTWARE", 0, Platform::Win32::KEY_READ, &key),
            Platform::Win32::ERROR_SUCCESS);
  Platform::RegCloseKey(key);
  wchar_t text[32];
  // Counted in characters, to match text, not in bytes.
  std::uint32_t size = 32;
  ASSERT_EQ(0u, Platform::MsiGetFileVersion(L"C:\\Windows\\System32\\msi.dll", text, &size));
  EXPECT_TRUE(Platform::MachineExists(unmade.Root()));
  for (const char* folder : {"Program Files/Common Files", "Program Files (x86)/Common Files", "Windows/Temp",
                             "Users/Administrator/AppData/Roaming"})
    EXPECT_TRUE(std::filesystem::is_directory(unmade.Root() + "/drive_c/" + folder)) << folder;
}

TEST(MachineRoot, MachineExistsNeverMakesOne) {
  TestSupport::TempFolder folder("orva-unmade");
  const std::string root = folder.Path("root");
  EXPECT_FALSE(Platform::MachineExists(root));
  EXPECT_FALSE(std::filesystem::exists(root));
  // An empty folder is not yet a machine, and asking must not put a database in it.
  std::filesystem::create_directories(root);
  EXPECT_FALSE(Platform::MachineExists(root));
  EXPECT_FALSE(std::filesystem::exists(root + "/machine.db"));
  ASSERT_EQ(Platform::CreateMachine(root, Platform::kDefaultMachineProfile), 0u);
  // A trailing slash must not change the answer.
  EXPECT_TRUE(Platform::MachineExists(root + "/"));
}

}  // namespace
