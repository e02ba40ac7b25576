/*
 * Sends win32_file two requests through IOCTL, one for the sector under the current position and
 * one for the I/O priority hint, and checks both the answers and the errors. A test opens a file,
 * issues a request, takes the recorded error and compares the outcome with what the platform
 * reports for the same handle. The file object keeps its last error until TakeLastError, and a
 * request made in the meantime is not carried out, so the loops take the error before moving on.
 * Tests that need an extent map or a compression flag skip themselves where the file system has
 * none.
 */
#include "files/win32/win32_file.h"

#include "core/fileobj/file_object_errors.h"
#include "files/files_test_support.h"
#include "platform/files/file_extents.h"
#include "platform/files/file_handle.h"
#include "platform/files/file_information.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <sys/ioctl.h>
#include <sys/statfs.h>

#include <cstring>
#include <optional>
#include <vector>

namespace {

namespace Win32 = Platform::Win32;
using FilesTest::FunctionParam;
using FilesTest::WindowsCause;

// The full number of the system error attached as the cause, 0 when none.
std::uint32_t CauseNumber(const Common::Error& error) {
  const Common::Error cause = error.GetCause();
  const Common::ErrorNode* node = cause.GetNode();
  // A cause with a code other than kSystemErrorCode counts as none, so 0 can also mean that the
  // error carries some different kind of cause.
  if (node == nullptr || node->code != Common::kSystemErrorCode) return 0;
  return static_cast<std::uint32_t>(node->type->GetNumberParam(node, "code"));
}

// A win32_file over a handle the test also keeps, to ask the platform what
// the file did to it.
struct OpenedFile {
  Platform::HANDLE handle = nullptr;
  std::unique_ptr<win32_file> file;
};

class Win32FileIoctlTest : public FilesTest::MachineTest {
 protected:
  OpenedFile Open(const std::string& name) {
    OpenedFile opened;
    opened.handle = Platform::CreateFileW(Win(name).c_str(), Win32::GENERIC_READ, Win32::FILE_SHARE_READ,
                                          Win32::OPEN_EXISTING, Win32::FILE_ATTRIBUTE_NORMAL);
    // EXPECT rather than ASSERT, because the fatal macros return without a value and cannot be
    // used in a function that returns one.
    EXPECT_NE(opened.handle, nullptr);
    opened.file = std::make_unique<win32_file>(opened.handle);
    return opened;
  }

  bool HasExtentMap() {
    struct statfs facts;
    // A failing statfs counts as having no map, so the test is skipped and not failed. tmpfs is
    // the one file system ruled out by type.
    return ::statfs(Host().c_str(), &facts) == 0 && facts.f_type != TMPFS_MAGIC;
  }
};

struct Volume {
  std::int64_t bytesPerSector = 0;
  std::int64_t perCluster = 0;
  // With 512-byte sectors and 8 sectors per cluster this gives 4096.
  std::int64_t ClusterBytes() const { return bytesPerSector * perCluster; }
};

Volume VolumeOf(Platform::HANDLE handle) {
  Platform::FILE_FS_SIZE_INFORMATION size;
  EXPECT_EQ(Platform::NtQueryVolumeInformationFile(handle, &size, sizeof size, Platform::kFileFsSizeInformation), 0u);
  return {size.BytesPerSector, size.SectorsPerAllocationUnit};
}

// The volume cluster of a file cluster as the platform maps it (-1 in a hole).
std::int64_t LcnOf(Platform::HANDLE handle, std::int64_t vcn) {
  // 8 bytes of extent count and padding, 8 of starting cluster, then one extent of 16 bytes: its
  // end cluster at 16 and its volume cluster at 24. With room for a single extent, ERROR_MORE_DATA
  // is a normal outcome whenever further extents follow, and the first one is still filled in.
  unsigned char out[32] = {};
  std::uint32_t returned = 0;
  EXPECT_TRUE(Platform::DeviceIoControl(handle, Win32::FSCTL_GET_RETRIEVAL_POINTERS, &vcn, sizeof vcn, out,
                                        sizeof out, &returned) ||
              Platform::GetLastError() == Win32::ERROR_MORE_DATA);
  std::int64_t starting = 0, lcn = 0;
  std::memcpy(&starting, out + 8, 8);
  std::memcpy(&lcn, out + 24, 8);
  // The extent found may begin before the cluster asked for, so the distance into it is added. For
  // vcn 10 in an extent that starts at 8 with lcn 100 the result is 102. A hole has no place on
  // the volume, so its -1 must not be shifted.
  return lcn == -1 ? -1 : lcn + (vcn - starting);
}

TEST_F(Win32FileIoctlTest, SectorOfTheCurrentPosition) {
  if (!HasExtentMap()) GTEST_SKIP() << "the test folder's file system keeps no extent map";
  FilesTest::WriteHostFile(Host("probe.bin"), "x");
  // The temporary OpenedFile lives to the end of the full expression, so its win32_file still
  // exists while VolumeOf uses the handle. The probe file is needed because the sparse file's
  // layout depends on the cluster size.
  const Volume volume = VolumeOf(Open("probe.bin").handle);
  ASSERT_GT(volume.perCluster, 0);
  const std::int64_t cluster = volume.ClusterBytes();
  // Data in clusters 0 and 10, a hole in between, 11 clusters in all.
  {
    const int fd = ::open(Host("sparse.bin").c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    const std::string bytes(static_cast<std::size_t>(cluster), 'd');
    ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), 0), cluster);
    // Writing past the end leaves clusters 1 to 9 without data, which makes the hole.
    ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), 10 * cluster), cluster);
    ::close(fd);
  }
  OpenedFile sparse = Open("sparse.bin");
  const std::int64_t lcn0 = LcnOf(sparse.handle, 0);
  const std::int64_t lcn10 = LcnOf(sparse.handle, 10);
  // The expected sectors below are computed from these two numbers, so an unmapped cluster (-1)
  // has to stop the test here.
  ASSERT_GE(lcn0, 0);
  ASSERT_GE(lcn10, 0);

  struct Case {
    const char* what;
    std::int64_t position;
    std::int64_t sector;  // -2: an error instead
    std::int64_t count;
    std::uint32_t code;
    std::uint32_t cause;
  };
  const std::int64_t per = volume.perCluster;
  // With 8 sectors of 512 bytes per cluster: the count runs from the position to the end of its
  // extent or hole, so one sector into cluster 10 leaves 7, and cluster 5 leaves 5 * 8 = 40 up to
  // cluster 10. A hole answers -1 as its sector without being an error. 0x40002 leaves a remainder
  // of 2 on a 512-byte sector, and its missing cause tells it apart from a position past the end.
  const std::vector<Case> cases = {
      {"the first byte", 0, lcn0 * per, per, 0, 0},
      {"the second sector of a data cluster", 10 * cluster + volume.bytesPerSector, lcn10 * per + 1, per - 1, 0, 0},
      {"in the hole", 5 * cluster, -1, 5 * per, 0, 0},
      {"the last sector of the hole", 10 * cluster - volume.bytesPerSector, -1, 1, 0, 0},
      {"not on a sector boundary", 0x40002, -2, 0, FileError::kEndOfFile, 0},
      {"past the end of the file", 11 * cluster, -2, 0, FileError::kEndOfFile, Win32::ERROR_HANDLE_EOF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sparse.file->Seek(static_cast<std::uint64_t>(c.position));
    ioctl_sector_location request;
    sparse.file->IOCTL(request);
    // Taking the error also clears it; otherwise the next case's request would not run.
    const Common::Error error = sparse.file->TakeLastError();
    if (c.code != 0) {
      EXPECT_EQ(error.GetCode(), c.code);
      EXPECT_EQ(WindowsCause(error), c.cause);
      EXPECT_FALSE(request.valid);
      continue;
    }
    EXPECT_EQ(error.GetCode(), 0u);
    EXPECT_TRUE(request.valid);
    EXPECT_EQ(request.sector, c.sector);
    EXPECT_EQ(request.sector_count, c.count);
    EXPECT_EQ(sparse.file->SeekRel(0), static_cast<std::uint64_t>(c.position));  // the position stays
  }
  // Repeats the position past the end to check which platform call the error names, which the
  // table has no column for.
  const Common::Error last = [&] {
    sparse.file->Seek(11 * cluster);
    ioctl_sector_location request;
    sparse.file->IOCTL(request);
    return sparse.file->TakeLastError();
  }();
  EXPECT_EQ(FunctionParam(last), "FSCTL_GET_RETRIEVAL_POINTERS");
}

TEST_F(Win32FileIoctlTest, CompressedFilesHaveNoSectors) {
  FilesTest::WriteHostFile(Host("packed.bin"), std::string(8192, 'p'));
  const int fd = ::open(Host("packed.bin").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  int flags = 0;
  // The flag is added to the flags just read, so the others are written back unchanged. Either
  // ioctl failing means the file cannot be marked, and the test is skipped.
  const bool compressed = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                          (flags |= FS_COMPR_FL, ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
  ::close(fd);
  if (!compressed) GTEST_SKIP() << "the test folder's file system does not mark files compressed";
  OpenedFile packed = Open("packed.bin");
  ioctl_sector_location request;
  packed.file->IOCTL(request);
  const Common::Error error = packed.file->TakeLastError();
  EXPECT_EQ(error.GetCode(), FileError::kNotSupported);
  EXPECT_EQ(WindowsCause(error), 0u);  // a plain error
  EXPECT_FALSE(request.valid);
}

TEST_F(Win32FileIoctlTest, SectorsOnAFileSystemWithoutExtentMapsAreNotSupported) {
  struct statfs facts;
  if (::statfs("/dev/shm", &facts) != 0 || facts.f_type != TMPFS_MAGIC || ::access("/dev/shm", W_OK) != 0) {
    GTEST_SKIP() << "no writable tmpfs at /dev/shm";
  }
  // mkstemp replaces the X characters in place, so this must be a writable array. The file lies
  // outside the test folder and is therefore unlinked by hand.
  char pattern[] = "/dev/shm/orva-sector-XXXXXX";
  const int fd = ::mkstemp(pattern);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, "data", 4), 4);
  ::close(fd);
  const Platform::HANDLE handle = Platform::CreateFileW(Platform::HostPathToWindows(pattern).c_str(),
                                                        Win32::GENERIC_READ, Win32::FILE_SHARE_READ,
                                                        Win32::OPEN_EXISTING, Win32::FILE_ATTRIBUTE_NORMAL);
  ASSERT_NE(handle, nullptr);
  win32_file file(handle);
  ioctl_sector_location request;
  file.IOCTL(request);
  const Common::Error error = file.TakeLastError();
  EXPECT_EQ(error.GetCode(), FileError::kNotSupported);
  // Here the refusal comes from the platform call and is kept as the cause, unlike for a
  // compressed file, where there is none.
  EXPECT_EQ(WindowsCause(error), Win32::ERROR_INVALID_FUNCTION);
  ::unlink(pattern);
}

TEST_F(Win32FileIoctlTest, PriorityHints) {
  FilesTest::WriteHostFile(Host("a.bin"), "a");
  OpenedFile opened = Open("a.bin");
  // Asks the platform through the raw handle, so the check does not depend on what win32_file
  // believes it has set.
  auto kept = [&] {
    Platform::FILE_IO_PRIORITY_HINT_INFORMATION hint{};
    EXPECT_EQ(Platform::NtQueryInformationFile(opened.handle, &hint, sizeof hint,
                                               Platform::kFileIoPriorityHintInformation),
              0u);
    return hint.PriorityHint;
  };
  struct Case {
    std::uint32_t hint;
    bool accepted;
    std::uint32_t kept;
  };
  // The order matters, since the handle keeps its hint from case to case: 4 is refused and leaves
  // the 3 set before it, and 77 leaves the 1.
  const std::vector<Case> cases = {{0, true, 0}, {3, true, 3}, {4, false, 3}, {1, true, 1}, {77, false, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hint);
    ioctl_io_priority request;
    request.hint = c.hint;
    opened.file->IOCTL(request);
    const Common::Error error = opened.file->TakeLastError();
    if (c.accepted) {
      EXPECT_EQ(error.GetCode(), 0u);
    } else {
      EXPECT_EQ(error.GetCode(), FileError::kWriteFailed);
      // The cause is an NT status combined with a marker, so it is compared as the full number.
      EXPECT_EQ(CauseNumber(error), Platform::NtStatus::STATUS_INVALID_PARAMETER | Common::kNtStatusMarker);
    }
    EXPECT_EQ(kept(), c.kept);
  }
}

TEST_F(Win32FileIoctlTest, RequestsWaitWhileAnErrorIsPending) {
  FilesTest::WriteHostFile(Host("a.bin"), "abcd");
  OpenedFile opened = Open("a.bin");
  opened.file->Seek(1);
  ioctl_sector_location unaligned;
  opened.file->IOCTL(unaligned);  // records 0x40002
  ioctl_io_priority priority;
  // PriorityHints shows that 0 is accepted when no error is pending, so an unchanged hint below
  // means that the request never reached the platform.
  priority.hint = 0;
  opened.file->IOCTL(priority);
  Platform::FILE_IO_PRIORITY_HINT_INFORMATION hint{};
  ASSERT_EQ(Platform::NtQueryInformationFile(opened.handle, &hint, sizeof hint,
                                             Platform::kFileIoPriorityHintInformation),
            0u);
  EXPECT_EQ(hint.PriorityHint, Platform::kIoPriorityNormal);
  // The first error is still the one held; the second request did not replace it.
  EXPECT_EQ(opened.file->TakeLastError().GetCode(), FileError::kEndOfFile);
}

}  // namespace
