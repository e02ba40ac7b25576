// FSCTL_GET_RETRIEVAL_POINTERS over the host's extent map (FIEMAP).
#include "platform/files/file_extents.h"

#include <linux/fiemap.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/linux/files/file_extents_query.h"
#include "platform/linux/files/file_share.h"
#include "platform/linux/system/little_endian.h"
#include "platform/system/last_error.h"

namespace Platform {
namespace {

using Detail::Put64;

// Extents asked of the host per call.
constexpr std::uint32_t kExtentsPerCall = 128;
// Flags of extents whose place on the volume is not a cluster of their own.
constexpr std::uint32_t kNoOwnPlace = FIEMAP_EXTENT_UNKNOWN | FIEMAP_EXTENT_DELALLOC | FIEMAP_EXTENT_ENCODED |
                                      FIEMAP_EXTENT_NOT_ALIGNED |
                                      FIEMAP_EXTENT_DATA_INLINE | FIEMAP_EXTENT_DATA_TAIL;

// A run of clusters: [vcn, nextVcn) at lcn on the volume (-1: a hole).
struct Run {
  std::int64_t vcn = 0;
  std::int64_t nextVcn = 0;
  std::int64_t lcn = -1;
};

bool Fail(std::uint32_t error) {
  SetLastError(error);
  return false;
}

// Adds a run, joining it to the last one when it continues it on the volume.
void Append(std::vector<Run>& runs, const Run& run) {
  // MapRuns passes a hole before each extent and one at the end without asking whether there is
  // one; the empty ones are dropped here.
  if (run.nextVcn <= run.vcn) return;
  if (!runs.empty()) {
    Run& last = runs.back();
    const bool bothHoles = last.lcn < 0 && run.lcn < 0;
    // With [0, 4) at 100 as the last run, a run [4, 6) at 104 continues it and gives [0, 6) at
    // 100. At 200 it would stay a run of its own.
    const bool contiguous = last.lcn >= 0 && run.lcn == last.lcn + (last.nextVcn - last.vcn);
    if (last.nextVcn == run.vcn && (bothHoles || contiguous)) {
      last.nextVcn = run.nextVcn;
      return;
    }
  }
  runs.push_back(run);
}

// The runs of the first `clusters` clusters of the file, until `wanted` runs
// from the one holding `startVcn` on are known (one more tells that there are
// more). False with the last error set on failure.
bool MapRuns(int fd, std::uint64_t clusterBytes, std::int64_t clusters, std::int64_t startVcn, std::size_t wanted,
             std::vector<Run>& runs) {
  // The ioctl writes its extents straight after the header, so both lie in one block.
  std::vector<unsigned char> buffer(sizeof(struct fiemap) + kExtentsPerCall * sizeof(struct fiemap_extent));
  auto* map = reinterpret_cast<struct fiemap*>(buffer.data());
  const auto fileEnd = static_cast<std::uint64_t>(clusters) * clusterBytes;
  std::uint64_t next = 0;  // the first byte not yet mapped
  std::int64_t coveredVcn = 0;
  // With `wanted` 2 this asks for a third run. Append changes no run but the last, so the two
  // before it are then final and cannot grow by joining.
  auto enough = [&] {
    const auto holding = std::find_if(runs.begin(), runs.end(), [&](const Run& r) { return r.nextVcn > startVcn; });
    return holding != runs.end() && static_cast<std::size_t>(runs.end() - holding) > wanted;
  };
  while (next < fileEnd && !enough()) {
    // The buffer is reused for each call, so the previous reply is cleared before the next request
    // is filled in.
    std::memset(buffer.data(), 0, buffer.size());
    map->fm_start = next;
    map->fm_length = fileEnd - next;
    // Pending data is written out first, so that blocks still waiting for allocation get their
    // place before the host reports them.
    map->fm_flags = FIEMAP_FLAG_SYNC;
    map->fm_extent_count = kExtentsPerCall;
    if (::ioctl(fd, FS_IOC_FIEMAP, map) != 0) {
      const bool unsupported = errno == EOPNOTSUPP || errno == ENOTTY || errno == EBADF || errno == EINVAL;
      return unsupported ? Fail(Win32::ERROR_INVALID_FUNCTION) : Fail(Detail::Win32FromErrno(errno));
    }
    // Nothing is mapped from `next` on: the rest is a hole, which is added after the loop.
    if (map->fm_mapped_extents == 0) break;
    bool last = false;
    for (std::uint32_t i = 0; i < map->fm_mapped_extents; ++i) {
      const struct fiemap_extent& extent = map->fm_extents[i];
      // One such extent fails the whole query, since no cluster number could be given for it.
      if (extent.fe_flags & kNoOwnPlace) return Fail(Win32::ERROR_NOT_SUPPORTED);
      const auto first = static_cast<std::int64_t>(extent.fe_logical / clusterBytes);
      // The end is rounded up and cut to the file's clusters, as an extent may reach past the end
      // of the file. With clusters of 4096 bytes, an extent of 5000 bytes at 8192 covers clusters
      // [2, 4).
      const auto end = std::min<std::int64_t>(
          clusters, static_cast<std::int64_t>((extent.fe_logical + extent.fe_length + clusterBytes - 1) / clusterBytes));
      if (end <= coveredVcn) continue;
      // Clusters already covered are not reported twice: the start moves up, and the place on the
      // volume moves with it. With `first` 2 at volume cluster 50 and coveredVcn 3, the run starts
      // at 3 and lies at 51.
      const std::int64_t from = std::max(first, coveredVcn);
      Append(runs, {coveredVcn, from, -1});
      Append(runs, {from, end, static_cast<std::int64_t>(extent.fe_physical / clusterBytes) + (from - first)});
      coveredVcn = end;
      next = extent.fe_logical + extent.fe_length;
      last = (extent.fe_flags & FIEMAP_EXTENT_LAST) != 0;
    }
    if (last) break;
  }
  // What follows the last extent is a hole. When the loop stopped early with enough runs, the rest
  // of the file has not been asked about, so nothing is claimed for it.
  if (next >= fileEnd || !enough()) Append(runs, {coveredVcn, clusters, -1});
  return true;
}

}  // namespace

namespace Detail {

std::uint64_t ClusterBytes(const struct statvfs& facts) noexcept {
  // The lower bound also keeps the result above zero, so that 0 can stand for failure in the
  // overload below.
  return std::max<std::uint64_t>(facts.f_frsize, kBytesPerSector);
}

std::uint64_t ClusterBytes(int fd) noexcept {
  struct statvfs facts;
  return ::fstatvfs(fd, &facts) == 0 ? ClusterBytes(facts) : 0;
}

bool GetRetrievalPointers(int fd, const void* in, std::uint32_t inSize, void* out, std::uint32_t outSize,
                          std::uint32_t* returned) {
  if (in == nullptr || inSize < 8) return Fail(Win32::ERROR_INVALID_PARAMETER);
  if (out == nullptr || outSize < kRetrievalPointersHeaderSize + kRetrievalPointersExtentSize) {
    return Fail(Win32::ERROR_INSUFFICIENT_BUFFER);
  }
  std::int64_t startVcn = 0;
  std::memcpy(&startVcn, in, 8);  // little endian, as the host
  struct stat st;
  if (::fstat(fd, &st) != 0) return Fail(Win32FromErrno(errno));
  const std::uint64_t clusterBytes = ClusterBytes(fd);
  if (clusterBytes == 0) return Fail(Win32FromErrno(errno));
  // Rounded up: 10000 bytes in clusters of 4096 make 3. An empty file has 0 clusters, so a start
  // of 0 already ends in ERROR_HANDLE_EOF below.
  const auto clusters = static_cast<std::int64_t>((static_cast<std::uint64_t>(st.st_size) + clusterBytes - 1) /
                                                  clusterBytes);
  if (startVcn < 0) return Fail(Win32::ERROR_INVALID_PARAMETER);
  if (startVcn >= clusters) return Fail(Win32::ERROR_HANDLE_EOF);

  const std::size_t room = (outSize - kRetrievalPointersHeaderSize) / kRetrievalPointersExtentSize;
  std::vector<Run> runs;
  if (!MapRuns(fd, clusterBytes, clusters, startVcn, room, runs)) return false;
  const auto first = std::find_if(runs.begin(), runs.end(), [&](const Run& r) { return r.nextVcn > startVcn; });
  if (first == runs.end()) return Fail(Win32::ERROR_HANDLE_EOF);
  const std::size_t available = static_cast<std::size_t>(runs.end() - first);
  const std::size_t count = std::min(available, room);

  auto* bytes = static_cast<unsigned char*>(out);
  const std::uint32_t size = kRetrievalPointersHeaderSize + static_cast<std::uint32_t>(count) * kRetrievalPointersExtentSize;
  std::memset(bytes, 0, size);
  Put64(bytes, static_cast<std::int64_t>(count));  // ExtentCount and its padding
  // The start of the run that holds startVcn, which may lie before it: asking for 5 inside [3, 9)
  // gives 3.
  Put64(bytes + 8, first->vcn);
  for (std::size_t i = 0; i < count; ++i) {
    // Each entry holds the end of its run and its place, -1 for a hole; its start is the end of
    // the entry before.
    Put64(bytes + kRetrievalPointersHeaderSize + 16 * i, first[static_cast<std::ptrdiff_t>(i)].nextVcn);
    Put64(bytes + kRetrievalPointersHeaderSize + 16 * i + 8, first[static_cast<std::ptrdiff_t>(i)].lcn);
  }
  if (returned != nullptr) *returned = size;
  // With ERROR_MORE_DATA the entries written are still valid, and a caller can go on from the last
  // nextVcn.
  return count == available || Fail(Win32::ERROR_MORE_DATA);
}

}  // namespace Detail
}  // namespace Platform
