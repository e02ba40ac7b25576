/*
 * Checks that encrypting and decrypting are refused as not supported for files and folders that
 * exist, while missing entries get the usual path errors.
 */
#include "platform/files/file_encryption.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/machine_fixture.h"
#include "platform/files/drive_map.h"

namespace {

using namespace Platform;

class FileEncryptionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::mkdir(Host("dir").c_str(), 0755);
    // The folder must be made first; without it this stream would fail to open and say nothing.
    std::ofstream(Host("dir/file.txt")) << "x";
  }
  std::string Host(const std::string& name) const { return machine_.Folder() + "/" + name; }
  std::wstring Win(const std::string& name) const { return HostPathToWindows(Host(name)); }

  TestMachine machine_;
};

TEST_F(FileEncryptionTest, NotSupportedOnExistingEntries) {
  struct Case {
    std::string name;
    std::uint32_t error;
  };
  // Existence is decided before the refusal: a missing last name gives file not found, a missing
  // folder on the way gives path not found.
  const std::vector<Case> cases = {
      {"dir/file.txt", Win32::ERROR_NOT_SUPPORTED},
      {"dir", Win32::ERROR_NOT_SUPPORTED},
      {"dir/missing.txt", Win32::ERROR_FILE_NOT_FOUND},
      {"missing/x.txt", Win32::ERROR_PATH_NOT_FOUND},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(EncryptFileW(Win(c.name).c_str()));
    EXPECT_EQ(GetLastError(), c.error);
    EXPECT_FALSE(DecryptFileW(Win(c.name).c_str(), 0));
    EXPECT_EQ(GetLastError(), c.error);
  }
}

}  // namespace
