/*
 * Asks the volume and path calls about drive C and the process's own folders, on a simulated
 * machine. Most checks concern the length rule: a call that succeeds returns the length without
 * the NUL, one with too small a buffer the size needed with it.
 */
#include "platform/files/volume.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/machine_fixture.h"
#include "platform/files/drive_map.h"
#include "platform/machine/machine_text.h"
#include "platform/files/path_system.h"

namespace {

using namespace Platform;

class VolumeTest : public ::testing::Test {
 protected:
  std::string Host(const std::string& name) const { return machine_.Folder() + "/" + name; }
  std::wstring Win(const std::string& name) const { return HostPathToWindows(Host(name)); }

  TestMachine machine_;
};

TEST_F(VolumeTest, VolumesAndProcessPaths) {
  std::uint32_t sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, totalClusters = 0;
  EXPECT_TRUE(GetDiskFreeSpaceW(L"C:\\", &sectorsPerCluster, &bytesPerSector, &freeClusters, &totalClusters));
  EXPECT_EQ(bytesPerSector, 512u);
  // This call takes the root of a drive and nothing deeper, while the Ex form below accepts any
  // folder on it.
  EXPECT_FALSE(GetDiskFreeSpaceW(L"C:\\Windows\\", nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), Win32::ERROR_DIR_NOT_ROOT);
  std::uint64_t available = 0, total = 0;
  EXPECT_TRUE(GetDiskFreeSpaceExW(L"C:\\Windows", &available, &total, nullptr));
  EXPECT_GT(total, 0u);

  wchar_t buffer[300];
  ASSERT_TRUE(GetVolumePathNameW(L"\\\\?\\C:\\Windows\\Temp\\", buffer, 300));
  EXPECT_STREQ(buffer, L"C:\\");
  EXPECT_EQ(GetTempPathW(300, buffer), 16u);
  EXPECT_STREQ(buffer, L"C:\\Windows\\TEMP\\");
  EXPECT_EQ(GetTempPathW(4, buffer), 17u) << "the size needed, with the NUL";
  EXPECT_EQ(GetSystemDirectoryW(buffer, 300), 19u);
  EXPECT_STREQ(buffer, L"C:\\Windows\\system32");
  // The text has 19 characters, so a buffer of 19 lacks room for the NUL and the answer is 20.
  EXPECT_EQ(GetSystemDirectoryW(buffer, 19), 20u) << "the size needed, with the NUL";

  std::filesystem::create_directories(Host("dir"));
  const std::uint32_t length = GetCurrentDirectoryW(300, buffer);
  // The current directory belongs to the whole process, so it is kept here and put back below.
  const std::wstring saved(buffer, length);
  ASSERT_TRUE(SetCurrentDirectoryW(Win("dir").c_str()));
  EXPECT_EQ(GetCurrentDirectoryW(300, buffer), Win("dir").size());
  EXPECT_EQ(std::wstring(buffer), Win("dir"));
  EXPECT_TRUE(SetCurrentDirectoryW(saved.c_str()));

  EXPECT_EQ(GetLongPathNameW(Win("nothing").c_str(), buffer, 300), 0u);
  EXPECT_EQ(GetLastError(), Win32::ERROR_FILE_NOT_FOUND);
  // Unlike the calls above, this one cuts the path to fit: a buffer of 4 gets three characters and
  // the NUL, and the result is the buffer's size.
  EXPECT_EQ(GetModuleFileNameW(nullptr, buffer, 4), 4u);
  EXPECT_EQ(GetLastError(), Win32::ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(std::wstring(buffer).size(), 3u);
}

}  // namespace
