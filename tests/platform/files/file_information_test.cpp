/*
 * Checks what can be asked of and set on an open file handle, with NT status codes as the answers.
 * Files are made through their host path, then opened through the Windows name that
 * HostPathToWindows gives for the same path. One test follows the I/O priority hint, which belongs
 * to a handle and not to the file. The other compares the basic information with what
 * GetFileInformationByHandle says about the same handle.
 */
#include "platform/files/file_information.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/machine_fixture.h"
#include "platform/files/drive_map.h"
#include "platform/files/file_handle.h"
#include "platform/files/file_names.h"

namespace {

using namespace Platform;

class FileInformationTest : public ::testing::Test {
 protected:
  std::string Host(const std::string& name) const { return machine_.Folder() + "/" + name; }
  std::wstring Win(const std::string& name) const { return HostPathToWindows(Host(name)); }
  // Backup semantics let the same helper open folders as well as files. The caller closes the
  // handle.
  HANDLE Open(const std::string& name) {
    return CreateFileW(Win(name).c_str(), Win32::GENERIC_READ, Win32::FILE_SHARE_READ, Win32::OPEN_EXISTING,
                       Win32::FILE_FLAG_BACKUP_SEMANTICS);
  }
  std::uint32_t Hint(HANDLE file) {
    // 99 is not a value that the tests expect, so a query that succeeds without filling the
    // structure is noticed.
    FILE_IO_PRIORITY_HINT_INFORMATION hint{99};
    EXPECT_EQ(NtQueryInformationFile(file, &hint, sizeof hint, kFileIoPriorityHintInformation),
              NtStatus::STATUS_SUCCESS);
    return hint.PriorityHint;
  }

  TestMachine machine_;
};

TEST_F(FileInformationTest, PriorityHintsZeroToThreeAreKeptOnTheHandle) {
  std::ofstream(Host("a.bin")) << "a";
  HANDLE file = Open("a.bin");
  HANDLE other = Open("a.bin");
  ASSERT_NE(file, nullptr);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(Hint(file), kIoPriorityNormal);

  struct Case {
    std::uint32_t hint;
    NTSTATUS status;
    // The hint a query gives after the call. The rows build on each other: 4 is refused after 3
    // was set, so 3 stays.
    std::uint32_t kept;
  };
  const std::vector<Case> cases = {
      {0, NtStatus::STATUS_SUCCESS, 0},
      {3, NtStatus::STATUS_SUCCESS, 3},
      {4, NtStatus::STATUS_INVALID_PARAMETER, 3},  // critical is not for callers
      {1, NtStatus::STATUS_SUCCESS, 1},
      {0xFFFFFFFF, NtStatus::STATUS_INVALID_PARAMETER, 1},
      {2, NtStatus::STATUS_SUCCESS, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hint);
    const FILE_IO_PRIORITY_HINT_INFORMATION hint{c.hint};
    EXPECT_EQ(NtSetInformationFile(file, &hint, sizeof hint, kFileIoPriorityHintInformation), c.status);
    EXPECT_EQ(Hint(file), c.kept);
    EXPECT_EQ(Hint(other), kIoPriorityNormal);  // per handle
  }
  const FILE_IO_PRIORITY_HINT_INFORMATION hint{1};
  // Two bytes cannot hold the 32-bit hint, so the length is refused before the value counts.
  EXPECT_EQ(NtSetInformationFile(file, &hint, 2, kFileIoPriorityHintInformation),
            NtStatus::STATUS_INFO_LENGTH_MISMATCH);
  // The basic information can be queried, but this call does not accept it for setting.
  EXPECT_EQ(NtSetInformationFile(file, &hint, sizeof hint, kFileBasicInformation),
            NtStatus::STATUS_INVALID_INFO_CLASS);
  CloseHandle(other);
  CloseHandle(file);
  EXPECT_EQ(NtSetInformationFile(file, &hint, sizeof hint, kFileIoPriorityHintInformation),
            NtStatus::STATUS_INVALID_HANDLE);
  EXPECT_EQ(RtlNtStatusToDosError(NtStatus::STATUS_INVALID_HANDLE), Win32::ERROR_INVALID_HANDLE);
}

TEST_F(FileInformationTest, BasicInformationHasTheAttributesAndTimes) {
  std::ofstream(Host("plain.bin")) << "a";
  std::ofstream(Host("hidden.bin")) << "a";
  std::ofstream(Host("compressed.bin")) << "a";
  ::mkdir(Host("folder").c_str(), 0755);
  ASSERT_TRUE(SetFileAttributesW(Win("hidden.bin").c_str(), Win32::FILE_ATTRIBUTE_HIDDEN));
  // Not each host file system takes the compression flag, so the test notes whether setting it
  // worked and skips that row otherwise.
  bool compressedOnHost = false;
  {
    const int fd = ::open(Host("compressed.bin").c_str(), O_RDONLY);
    int flags = 0;
    if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
      // The flags read before are written back with one bit added, which keeps the others as they
      // were.
      flags |= FS_COMPR_FL;
      compressedOnHost = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    if (fd >= 0) ::close(fd);
  }

  struct Case {
    std::string name;
    std::uint32_t attributes;
    bool needsCompression;
  };
  const std::vector<Case> cases = {
      {"plain.bin", Win32::FILE_ATTRIBUTE_NORMAL, false},
      {"hidden.bin", Win32::FILE_ATTRIBUTE_HIDDEN, false},
      {"folder", Win32::FILE_ATTRIBUTE_DIRECTORY, false},
      {"compressed.bin", Win32::FILE_ATTRIBUTE_COMPRESSED, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needsCompression && !compressedOnHost) continue;
    HANDLE file = Open(c.name);
    ASSERT_NE(file, nullptr);
    FILE_BASIC_INFORMATION basic;
    ASSERT_EQ(NtQueryInformationFile(file, &basic, sizeof basic, kFileBasicInformation), NtStatus::STATUS_SUCCESS);
    EXPECT_EQ(basic.FileAttributes, c.attributes);
    BY_HANDLE_FILE_INFORMATION information;
    ASSERT_TRUE(GetFileInformationByHandle(file, information));
    EXPECT_EQ(static_cast<std::uint64_t>(basic.LastWriteTime), information.ftLastWriteTime);
    EXPECT_EQ(static_cast<std::uint64_t>(basic.CreationTime), information.ftCreationTime);
    // The structure from GetFileInformationByHandle has no change time to compare with, so this
    // one only has to be set.
    EXPECT_GT(basic.ChangeTime, 0);
    // One byte too few is already refused.
    EXPECT_EQ(NtQueryInformationFile(file, &basic, sizeof basic - 1, kFileBasicInformation),
              NtStatus::STATUS_INFO_LENGTH_MISMATCH);
    EXPECT_EQ(NtQueryInformationFile(file, &basic, sizeof basic, 99), NtStatus::STATUS_INVALID_INFO_CLASS);
    CloseHandle(file);
  }
}

}  // namespace
