/*
 * Checks the cluster map that FSCTL_GET_RETRIEVAL_POINTERS returns for a file, and the volume
 * figures from which the cluster size is worked out. An open file yields the cluster size,
 * MakeSparse writes data into chosen clusters, and RetrievalPointers decodes the reply into an
 * Answer to compare. The fixture skips its tests on tmpfs, which has no such map, while a separate
 * test looks for a tmpfs to check the error it gives.
 */
#include "platform/files/file_extents.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/magic.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "support/machine_fixture.h"
#include "platform/files/drive_map.h"
#include "platform/files/file_handle.h"
#include "platform/files/file_information.h"

namespace {

using namespace Platform;

// One run of clusters. It begins where the run before it ended, or at the reply's starting
// cluster, and ends just before `nextVcn`. An `lcn` of -1 marks a hole.
struct Extent {
  std::int64_t nextVcn = 0;
  std::int64_t lcn = 0;
};

// A decoded reply. `extents` can hold entries even when `ok` is false, because a reply that was
// cut short still delivers what fitted.
struct Answer {
  bool ok = false;
  std::uint32_t error = 0;
  std::uint32_t returned = 0;
  std::int64_t startingVcn = 0;
  std::vector<Extent> extents;
};

// Copies the bytes instead of casting the pointer, so the address needs no alignment; the value is
// read in the host's byte order.
std::int64_t Get64(const unsigned char* at) {
  std::int64_t value = 0;
  std::memcpy(&value, at, 8);
  return value;
}

// Asks for the map from `startVcn` in a buffer that holds exactly `room` extents. A `room` of 0
// leaves space for the header alone.
Answer RetrievalPointers(HANDLE file, std::int64_t startVcn, std::uint32_t room) {
  std::vector<unsigned char> out(kRetrievalPointersHeaderSize + room * kRetrievalPointersExtentSize);
  Answer answer;
  answer.ok = DeviceIoControl(file, Win32::FSCTL_GET_RETRIEVAL_POINTERS, &startVcn, sizeof startVcn, out.data(),
                              static_cast<std::uint32_t>(out.size()), &answer.returned);
  // Read right after the call and only on failure, since a successful call need not reset the last
  // error.
  answer.error = answer.ok ? 0 : GetLastError();
  // Goes by the bytes returned and not by `ok`, so that extents delivered with ERROR_MORE_DATA are
  // kept. The header has the count at 0 and the starting cluster at 8.
  if (answer.returned >= kRetrievalPointersHeaderSize) {
    std::uint32_t count = 0;
    std::memcpy(&count, out.data(), 4);
    answer.startingVcn = Get64(out.data() + 8);
    for (std::uint32_t i = 0; i < count; ++i) {
      const unsigned char* at = out.data() + kRetrievalPointersHeaderSize + 16 * i;
      answer.extents.push_back({Get64(at), Get64(at + 8)});
    }
  }
  return answer;
}

class FileExtentsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    struct statfs facts;
    ASSERT_EQ(::statfs(machine_.Folder().c_str(), &facts), 0);
    // A skip in SetUp also keeps the test body from running.
    if (facts.f_type == TMPFS_MAGIC) GTEST_SKIP() << "the test folder's file system keeps no extent map";
  }
  std::string Host(const std::string& name) const { return machine_.Folder() + "/" + name; }
  std::wstring Win(const std::string& name) const { return HostPathToWindows(Host(name)); }

  HANDLE Open(const std::string& name) {
    return CreateFileW(Win(name).c_str(), Win32::GENERIC_READ, Win32::FILE_SHARE_READ, Win32::OPEN_EXISTING, 0);
  }

  // Bytes per cluster, from the volume facts of an open file.
  std::uint64_t ClusterBytes(HANDLE file) {
    FILE_FS_SIZE_INFORMATION size;
    EXPECT_EQ(NtQueryVolumeInformationFile(file, &size, sizeof size, kFileFsSizeInformation), NtStatus::STATUS_SUCCESS);
    // For example, 8 sectors of 512 bytes make a cluster of 4096.
    return static_cast<std::uint64_t>(size.SectorsPerAllocationUnit) * size.BytesPerSector;
  }

  // A file of `clusters` clusters with data only in the clusters listed.
  void MakeSparse(const std::string& name, std::uint64_t clusterBytes, std::int64_t clusters,
                  const std::vector<std::int64_t>& data) {
    const int fd = ::open(Host(name).c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    // A failed ASSERT returns from this helper only; the calling test goes on.
    ASSERT_GE(fd, 0);
    // Sets the full length on an emptied file without writing data, so clusters not written below
    // remain holes. A hole at the end exists only because of this step.
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(clusters * clusterBytes)), 0);
    // Whole clusters at cluster boundaries keep data from spilling into a neighbour that should
    // stay a hole.
    const std::string bytes(clusterBytes, 'x');
    for (std::int64_t cluster : data) {
      ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(cluster * clusterBytes)),
                static_cast<ssize_t>(bytes.size()));
    }
    ::close(fd);
  }

  TestMachine machine_;
};

TEST_F(FileExtentsTest, HolesAndDataFromAnyStartingCluster) {
  const std::string name = "sparse.bin";
  // The cluster size can be asked only through an open file, and the sparse layout depends on it,
  // so an empty file comes first.
  std::ofstream(Host(name)) << "";
  HANDLE probe = Open(name);
  ASSERT_NE(probe, nullptr);
  const std::uint64_t cluster = ClusterBytes(probe);
  CloseHandle(probe);
  // ClusterBytes reports a failed query without stopping the test; this check stops it before a
  // useless size is used.
  ASSERT_GE(cluster, 512u);
  // Data in cluster 0 and 10, a hole between; 12 clusters in all (the last a hole).
  MakeSparse(name, cluster, 12, {0, 10});
  HANDLE file = Open(name);
  ASSERT_NE(file, nullptr);

  struct Case {
    const char* what;
    std::int64_t start;
    std::int64_t startingVcn;
    std::vector<std::int64_t> nextVcns;
    std::vector<bool> holes;
  };
  // Cluster 0 is data, 1 to 9 a hole, 10 data and 11 a hole, so the runs end at 1, 10, 11 and 12.
  // A start inside a run goes back to its first cluster: asking from 5 answers from 1, and its
  // first extent ends at 10.
  const std::vector<Case> cases = {
      {"from the start", 0, 0, {1, 10, 11, 12}, {false, true, false, true}},
      {"inside the hole: from the hole's first cluster", 5, 1, {10, 11, 12}, {true, false, true}},
      {"on the second data cluster", 10, 10, {11, 12}, {false, true}},
      {"in the hole at the end", 11, 11, {12}, {true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Answer answer = RetrievalPointers(file, c.start, 8);
    ASSERT_TRUE(answer.ok) << answer.error;
    EXPECT_EQ(answer.returned, kRetrievalPointersHeaderSize + 16 * c.nextVcns.size());
    EXPECT_EQ(answer.startingVcn, c.startingVcn);
    // Must stop on a mismatch, because the loop below indexes both lists by the same count.
    ASSERT_EQ(answer.extents.size(), c.nextVcns.size());
    for (std::size_t i = 0; i < c.nextVcns.size(); ++i) {
      EXPECT_EQ(answer.extents[i].nextVcn, c.nextVcns[i]) << i;
      if (c.holes[i]) {
        EXPECT_EQ(answer.extents[i].lcn, -1) << i;
      } else {
        EXPECT_GE(answer.extents[i].lcn, 0) << i;
      }
    }
  }
  // The two data clusters lie at different places of the volume.
  const Answer all = RetrievalPointers(file, 0, 8);
  ASSERT_EQ(all.extents.size(), 4u);
  EXPECT_NE(all.extents[0].lcn, all.extents[2].lcn);
  CloseHandle(file);
}

TEST_F(FileExtentsTest, BufferLimitsAndTheEndOfTheFile) {
  std::ofstream(Host("empty.bin")) << "";
  HANDLE probe = Open("empty.bin");
  ASSERT_NE(probe, nullptr);
  const std::uint64_t cluster = ClusterBytes(probe);
  // Data, hole, data: three clusters that make three extents.
  MakeSparse("three.bin", cluster, 3, {0, 2});
  HANDLE file = Open("three.bin");
  ASSERT_NE(file, nullptr);

  struct Case {
    const char* what;
    HANDLE file;
    std::int64_t start;
    std::uint32_t room;
    std::uint32_t error;
    std::size_t extents;
  };
  // With room for one extent the call fails but still delivers that one; with room for none it
  // delivers nothing. Cluster 3 is the first one after a file of three, and an empty file has not
  // even a cluster 0, so both answer end of file.
  const std::vector<Case> cases = {
      {"all fit", file, 0, 3, 0, 3},
      {"more than fit", file, 0, 1, Win32::ERROR_MORE_DATA, 1},
      {"no room for one extent", file, 0, 0, Win32::ERROR_INSUFFICIENT_BUFFER, 0},
      {"past the last cluster", file, 3, 4, Win32::ERROR_HANDLE_EOF, 0},
      {"a negative cluster", file, -1, 4, Win32::ERROR_INVALID_PARAMETER, 0},
      {"an empty file", probe, 0, 4, Win32::ERROR_HANDLE_EOF, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Answer answer = RetrievalPointers(c.file, c.start, c.room);
    EXPECT_EQ(answer.ok, c.error == 0);
    EXPECT_EQ(answer.error, c.error);
    EXPECT_EQ(answer.extents.size(), c.extents);
  }
  CloseHandle(file);
  CloseHandle(probe);
}

TEST_F(FileExtentsTest, VolumeSizeInClustersOfSectors) {
  std::ofstream(Host("a.bin")) << "a";
  HANDLE file = Open("a.bin");
  ASSERT_NE(file, nullptr);
  FILE_FS_SIZE_INFORMATION size;
  ASSERT_EQ(NtQueryVolumeInformationFile(file, &size, sizeof size, kFileFsSizeInformation), NtStatus::STATUS_SUCCESS);
  EXPECT_EQ(size.BytesPerSector, 512u);
  EXPECT_GE(size.SectorsPerAllocationUnit, 1u);
  EXPECT_GT(size.TotalAllocationUnits, 0);
  EXPECT_LE(size.AvailableAllocationUnits, size.TotalAllocationUnits);
  // One byte less than the structure is refused, and so is an information class other than the
  // size query.
  EXPECT_EQ(NtQueryVolumeInformationFile(file, &size, sizeof size - 1, kFileFsSizeInformation),
            NtStatus::STATUS_INFO_LENGTH_MISMATCH);
  EXPECT_EQ(NtQueryVolumeInformationFile(file, &size, sizeof size, 1), NtStatus::STATUS_INVALID_INFO_CLASS);
  CloseHandle(file);
}

// Stands outside the fixture because it needs a tmpfs, whatever file system the test folder is on.
TEST(FileExtentsWithoutMapTest, AFileSystemWithoutExtentMapsAnswersInvalidFunction) {
  struct statfs facts;
  // `facts` is filled only when statfs succeeds, so that test has to come first.
  if (::statfs("/dev/shm", &facts) != 0 || facts.f_type != TMPFS_MAGIC || ::access("/dev/shm", W_OK) != 0) {
    GTEST_SKIP() << "no writable tmpfs at /dev/shm";
  }
  TestMachine machine;
  char pattern[] = "/dev/shm/orva-extents-XXXXXX";
  // Replaces the X's in `pattern` itself, so the array then holds the real name for the open and
  // the unlink below.
  const int fd = ::mkstemp(pattern);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, "data", 4), 4);
  ::close(fd);
  HANDLE file = CreateFileW(HostPathToWindows(pattern).c_str(), Win32::GENERIC_READ, Win32::FILE_SHARE_READ,
                            Win32::OPEN_EXISTING, 0);
  ASSERT_NE(file, nullptr);
  const Answer answer = RetrievalPointers(file, 0, 4);
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.error, Win32::ERROR_INVALID_FUNCTION);
  CloseHandle(file);
  ::unlink(pattern);
}

}  // namespace
