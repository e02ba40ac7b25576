/*
 * Moves data, locks ranges and runs control requests on one Windows file handle. Transfers go in
 * chunks that fit a 32-bit byte count, advancing through the caller's buffer and adding up what
 * the system reports, so the count stays right when a later chunk fails. The system's file pointer
 * is the shared state: Read, Write and Truncate work at it, the seeks move it, and LocateSector
 * reads it with a seek of distance 0. Failures become the object's pending error, which makes most
 * later calls return at once. The unbuffered variant replaces writing and refuses system copies,
 * and the time helpers convert between FILETIME and milliseconds.
 */
#include "files/win32/win32_file.h"

#include "core/fileobj/file_object_errors.h"
#include "files/zip/zip_format.h"
#include "platform/threading/clock.h"
#include "platform/files/file_extents.h"
#include "platform/files/file_handle.h"
#include "platform/files/file_information.h"

#include <algorithm>
#include <cstring>

namespace {

namespace Win32 = Platform::Win32;

// One Windows call moves at most 2 GiB.
constexpr std::uint64_t kMaxChunk = 0x80000000;
// The Windows error on which Read halves its chunk instead of giving up.
constexpr std::uint32_t kErrorNoSystemResources = 1450;
// Halving stops here: a read of this size or less that still lacks resources is recorded as a
// failure.
constexpr std::uint32_t kMinReadChunk = 4096;
// Milliseconds from 1601-01-01, where FILETIME starts, to 1970-01-01.
constexpr std::int64_t kEpochDifferenceMs = 11644473600000;
// The FILETIME of 1980-01-01 00:00 UTC.
constexpr std::uint64_t kDosZeroUtc = 119600064000000000ull;

// Builds the error from the Windows error of the call that just failed, so no other system call
// may come between that failure and this one. The default code and its text serve as the fallback.
Common::Error FileCallError(Common::ErrorLocation location, const char* call, std::uint32_t defaultCode) {
  return MakeWin32FileError(location, call, defaultCode, FileError::GetText(defaultCode));
}

// The error of a failed NT call, through its Windows error.
Common::Error NtCallError(Common::ErrorLocation location, const char* call, Platform::NTSTATUS status,
                          std::uint32_t defaultCode) {
  // FileCallError works from the thread's last Windows error, which an NT call reports through its
  // status instead, so the translated status is stored there first.
  Platform::SetLastError(Platform::RtlNtStatusToDosError(status));
  return FileCallError(location, call, defaultCode);
}

// A little-endian 64-bit field of an FSCTL's input.
void PutU64(unsigned char* at, std::uint64_t value) {
  // Shifting byte by byte gives the low byte first whatever the alignment of the target; 0x1234 is
  // stored as 34 12 followed by six zero bytes.
  for (int i = 0; i < 8; ++i) at[i] = static_cast<unsigned char>(value >> (8 * i));
}

// The DOS zero in local time, with the time-zone bias of the first use.
std::uint64_t DosZeroMarker() {
  // A static local is computed once, even when several threads arrive together, so a time-zone
  // change during the run does not move the marker.
  static const std::uint64_t marker = [] {
    std::int32_t offset = 0;
    // Without a known offset, local time is taken to be UTC.
    if (!Platform::GetLocalOffsetSeconds(Platform::GetSystemTimeNs() / 1000000000, offset)) offset = 0;
    const std::int64_t biasMinutes = -offset / 60;
    // A minute is 600000000 units of 100 ns. At UTC+1 the offset is 3600 s and the bias -60
    // minutes, so the marker lies 36000000000 units before the UTC value: local midnight comes an
    // hour earlier there.
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(kDosZeroUtc) + biasMinutes * 600000000);
  }();
  return marker;
}

}  // namespace

win32_file::~win32_file() { Platform::CloseHandle(handle_); }

// Reads until the buffer is full, the file ends or an error stays. Two failures are worth another
// attempt at the same position: a locked range, once, and a lack of system resources, with a
// smaller chunk.
void win32_file::Read(void* buffer, std::size_t size, std::size_t& count) {
  count = 0;
  if (HasError()) return;
  auto* bytes = static_cast<char*>(buffer);
  // Declared outside the loop so that a chunk size reduced by a failure also holds for the rest of
  // this call.
  std::uint64_t chunk = std::min<std::uint64_t>(size, kMaxChunk);
  std::uint64_t remaining = size;
  bool retriedLock = false;
  while (remaining > 0) {
    chunk = std::min(chunk, remaining);
    std::uint32_t done = 0;
    if (!Platform::ReadFile(handle_, bytes, static_cast<std::uint32_t>(chunk), &done)) {
      const std::uint32_t error = Platform::GetLastError();
      // Another handle's lock may be gone a moment later, so the chunk is tried once more; a
      // second violation in a row is recorded.
      if (error == Win32::ERROR_LOCK_VIOLATION && !retriedLock) {
        retriedLock = true;
        continue;
      }
      if (error == kErrorNoSystemResources && chunk > kMinReadChunk) {
        // Rounds the half up and keeps it at the minimum or above: 10000 becomes 5000, and 5000
        // becomes 4096 rather than 2500. The size shrinks with each pass here, so the retries end.
        chunk = std::max<std::uint64_t>((chunk + 1) / 2, kMinReadChunk);
        continue;
      }
      SetLastError(FileCallError(COMMON_ERROR_LOCATION, "ReadFile", FileError::kReadFailed));
      return;
    }
    // The next chunk gets its own retry after a lock violation.
    retriedLock = false;
    count += done;
    if (done < chunk) return;  // the end of the file
    bytes += chunk;
    remaining -= chunk;
  }
}

void win32_file::Write(const void* buffer, std::size_t size, std::size_t& count) {
  count = 0;
  if (HasError()) return;
  const auto* bytes = static_cast<const char*>(buffer);
  std::uint64_t remaining = size;
  while (remaining > 0) {
    const std::uint64_t chunk = std::min(remaining, kMaxChunk);
    std::uint32_t done = 0;
    const bool written = Platform::WriteFile(handle_, bytes, static_cast<std::uint32_t>(chunk), &done);
    // Added before the check, so bytes that reached the file ahead of a failure are counted.
    count += done;
    // A short write is a failure: the Windows error says why.
    if (!written || done < chunk) {
      // A call that succeeded but wrote too little leaves no error of its own, so a full disk is
      // named as the reason before the error is built.
      if (written) Platform::SetLastError(Win32::ERROR_DISK_FULL);
      SetLastError(FileCallError(COMMON_ERROR_LOCATION, "WriteFile", FileError::kWriteFailed));
      return;
    }
    bytes += chunk;
    remaining -= chunk;
  }
}

// Unbuffered handles take whole sectors only. With sectors of 512 bytes, a write of 1300 moves
// 1024 in one chunk; the remaining 276 end the loop, and the count is 1024 with no error recorded.
void win32_nocache_file::Write(const void* buffer, std::size_t size, std::size_t& count) {
  count = 0;
  // An unknown sector size would divide by zero below; nothing is written then, and the count
  // stays 0 without an error.
  if (HasError() || sectorSize_ == 0) return;
  const auto* bytes = static_cast<const char*>(buffer);
  std::uint64_t remaining = size;
  while (remaining >= sectorSize_) {
    std::uint64_t chunk = std::min<std::uint64_t>(remaining, maxChunk_);
    // Cuts the limit itself to whole sectors too: with sectors of 4096, the default 0xFFFFFFFF
    // becomes 0xFFFFF000. The loop advances as long as maxChunk_ holds at least one sector.
    chunk -= chunk % sectorSize_;
    std::uint32_t done = 0;
    const bool written = Platform::WriteFile(Handle(), bytes, static_cast<std::uint32_t>(chunk), &done);
    count += done;
    if (!written || done < chunk) {
      if (written) Platform::SetLastError(Win32::ERROR_DISK_FULL);
      SetLastError(FileCallError(COMMON_ERROR_LOCATION, "WriteFileNoCache", FileError::kWriteFailed));
      return;
    }
    bytes += chunk;
    remaining -= chunk;
  }
}

void win32_file::Flush() {
  if (HasError()) return;
  if (!Platform::FlushFileBuffers(handle_)) {
    SetLastError(FileCallError(COMMON_ERROR_LOCATION, "FlushFileBuffers", FileError::kWriteFailed));
  }
}

void win32_file::Truncate(std::uint64_t size) {
  if (HasError()) return;
  // SetEndOfFile cuts or extends the file at the file pointer, so the pointer has to move to the
  // new size first and is put back afterwards.
  const std::uint64_t saved = SeekRel(0);
  Seek(size);
  // Catches a failure of either seek; going on would set the end at the wrong place.
  if (HasError()) return;
  if (!Platform::SetEndOfFile(handle_)) {
    SetLastError(FileCallError(COMMON_ERROR_LOCATION, "SetEndOfFile", FileError::kWriteFailed));
  }
  // Runs after a failed SetEndOfFile too. A saved position beyond the new end is restored as it
  // was.
  Seek(saved);
}

void win32_file::Lock(std::uint32_t flags, std::uint64_t offset, std::uint64_t length) {
  if (HasError()) return;
  // The length goes in as two 32-bit halves, low half first, while the offset goes in whole.
  if (!Platform::LockFileEx(handle_, flags, static_cast<std::uint32_t>(length),
                            static_cast<std::uint32_t>(length >> 32), offset)) {
    SetLastError(FileCallError(COMMON_ERROR_LOCATION, "LockFileEx", FileError::kLockFailed));
  }
}

void win32_file::LockShared(std::uint64_t offset, std::uint64_t length, bool wait) {
  // Shared and waiting are what LockFileEx does without flags, so a waiting shared lock passes 0
  // and blocks the thread until it is granted.
  Lock(wait ? 0 : Win32::LOCKFILE_FAIL_IMMEDIATELY, offset, length);
}

void win32_file::LockExclusive(std::uint64_t offset, std::uint64_t length, bool wait) {
  Lock(Win32::LOCKFILE_EXCLUSIVE_LOCK | (wait ? 0 : Win32::LOCKFILE_FAIL_IMMEDIATELY), offset, length);
}

void win32_file::Unlock(std::uint64_t offset, std::uint64_t length) {
  if (HasError()) return;
  // Windows releases a range just as it was locked: the offset and length have to match an earlier
  // lock, not a part of it or two joined together.
  if (!Platform::UnlockFileEx(handle_, static_cast<std::uint32_t>(length), static_cast<std::uint32_t>(length >> 32),
                              offset)) {
    SetLastError(FileCallError(COMMON_ERROR_LOCATION, "UnlockFileEx", FileError::kLockFailed));
  }
}

// Makes one 64-bit move from the low and high halves that SetFilePointer takes, and joins the new
// position from the halves it gives back. A distance of 0 from the current position therefore asks
// where the pointer is.
std::uint64_t win32_file::MovePointer(std::int64_t distance, std::uint32_t method) {
  auto high = static_cast<std::int32_t>(static_cast<std::uint64_t>(distance) >> 32);
  const std::uint32_t low = Platform::SetFilePointer(handle_, static_cast<std::int32_t>(distance), &high, method);
  // The failure value is also a valid low half, as in position 0x1FFFFFFFF, so the last error has
  // to tell the two apart.
  if (low == Win32::INVALID_SET_FILE_POINTER && Platform::GetLastError() != 0) {
    SetLastError(FileCallError(COMMON_ERROR_LOCATION, "SetFilePointer", FileError::kSeekFailed));
    return 0;
  }
  return static_cast<std::uint64_t>(static_cast<std::uint32_t>(high)) << 32 | low;
}

std::uint64_t win32_file::Seek(std::uint64_t position) {
  return MovePointer(static_cast<std::int64_t>(position), Win32::FILE_BEGIN);
}
std::uint64_t win32_file::SeekRel(std::int64_t delta) { return MovePointer(delta, Win32::FILE_CURRENT); }
std::uint64_t win32_file::SeekEnd(std::int64_t delta) { return MovePointer(delta, Win32::FILE_END); }

std::unique_ptr<allocation_map> win32_file::GetAllocationMap(std::uint64_t offset, std::uint64_t length) {
  unsigned char query[16];
  PutU64(query, offset);
  PutU64(query + 8, length);
  // Room for one range first, twice as many while the system asks for more.
  std::vector<unsigned char> out(16);
  std::uint32_t returned = 0;
  // Each attempt asks for the whole range again and overwrites what the smaller buffer held; the
  // room goes 16, 32, 64 bytes and so on.
  while (!Platform::DeviceIoControl(handle_, Win32::FSCTL_QUERY_ALLOCATED_RANGES, query, sizeof query, out.data(),
                                    static_cast<std::uint32_t>(out.size()), &returned)) {
    if (Platform::GetLastError() != Win32::ERROR_MORE_DATA) {
      SetLastError(FileCallError(COMMON_ERROR_LOCATION, "FSCTL_QUERY_ALLOCATED_RANGES", FileError::kNotSupported));
      return nullptr;
    }
    out.resize(out.size() * 2);
  }
  // A range takes 16 bytes, offset and then length; any other total cannot be split into ranges.
  if (returned % 16 != 0) {
    SetLastError(FileError::Make(COMMON_ERROR_LOCATION, FileError::kNotSupported));
    return nullptr;
  }
  // A range without allocated data gives an empty map, not null, so callers can tell a hole from a
  // failure.
  auto map = std::make_unique<allocation_map>();
  for (std::uint32_t at = 0; at < returned; at += 16) {
    map->ranges.push_back(allocated_range{Zip::ReadU64(&out[at]), Zip::ReadU64(&out[at + 8])});
  }
  return map;
}

void win32_file::ZeroRanges(const allocated_range* ranges, std::uint32_t count) {
  std::uint32_t returned = 0;
  // Marking the file sparse comes first because zeroing then lets the file system release whole
  // clusters instead of writing zeros. The mark stays even when a later range fails, and is set
  // for a count of 0 too.
  if (!Platform::DeviceIoControl(handle_, Win32::FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned)) {
    SetLastError(FileCallError(COMMON_ERROR_LOCATION, "FSCTL_SET_SPARSE", FileError::kWriteFailed));
    return;
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    unsigned char zero[16];
    PutU64(zero, ranges[i].offset);
    // The request takes the end of the range, not its length: offset 4096 with length 8192 is sent
    // as 4096 and 12288.
    PutU64(zero + 8, ranges[i].offset + ranges[i].length);
    if (!Platform::DeviceIoControl(handle_, Win32::FSCTL_SET_ZERO_DATA, zero, sizeof zero, nullptr, 0, &returned)) {
      SetLastError(FileCallError(COMMON_ERROR_LOCATION, "FSCTL_SET_ZERO_DATA", FileError::kWriteFailed));
      return;
    }
  }
  TakeLastError();
}

void win32_file::LocateSector(ioctl_sector_location& request) {
  Platform::FILE_BASIC_INFORMATION basic;
  Platform::NTSTATUS status = Platform::NtQueryInformationFile(handle_, &basic, sizeof basic,
                                                               Platform::kFileBasicInformation);
  if (status != Platform::NtStatus::STATUS_SUCCESS) {
    SetLastError(NtCallError(COMMON_ERROR_LOCATION, "NtQueryInformationFile", status, FileError::kNotSupported));
    return;
  }
  // The data of such files does not lie at plain sectors.
  if (basic.FileAttributes & (Win32::FILE_ATTRIBUTE_COMPRESSED | Win32::FILE_ATTRIBUTE_ENCRYPTED)) {
    SetLastError(FileError::Make(COMMON_ERROR_LOCATION, FileError::kNotSupported));
    return;
  }
  Platform::FILE_FS_SIZE_INFORMATION volume;
  status = Platform::NtQueryVolumeInformationFile(handle_, &volume, sizeof volume, Platform::kFileFsSizeInformation);
  if (status != Platform::NtStatus::STATUS_SUCCESS) {
    SetLastError(NtCallError(COMMON_ERROR_LOCATION, "NtQueryVolumeInformationFile", status, FileError::kNotSupported));
    return;
  }
  const auto position = static_cast<std::int64_t>(SeekRel(0));
  if (HasError()) return;
  const std::int64_t bytesPerSector = volume.BytesPerSector;
  const std::int64_t perCluster = volume.SectorsPerAllocationUnit;
  if (position < 0 || bytesPerSector == 0 || perCluster == 0 || position % bytesPerSector != 0) {
    SetLastError(FileError::Make(COMMON_ERROR_LOCATION, FileError::kEndOfFile));
    return;
  }
  const std::int64_t sector = position / bytesPerSector;
  const std::int64_t cluster = sector / perCluster;
  unsigned char start[8];
  PutU64(start, static_cast<std::uint64_t>(cluster));
  // Room for the header and a single extent. It starts as zeros because the fields are read before
  // the returned size is checked.
  unsigned char pointers[Platform::kRetrievalPointersHeaderSize + Platform::kRetrievalPointersExtentSize] = {};
  std::uint32_t returned = 0;
  // More data means that further extents follow. The one holding the requested cluster comes first
  // and is enough, so this is no failure.
  if (!Platform::DeviceIoControl(handle_, Win32::FSCTL_GET_RETRIEVAL_POINTERS, start, sizeof start, pointers,
                                 sizeof pointers, &returned) &&
      Platform::GetLastError() != Win32::ERROR_MORE_DATA) {
    SetLastError(FileCallError(COMMON_ERROR_LOCATION, "FSCTL_GET_RETRIEVAL_POINTERS", FileError::kEndOfFile));
    return;
  }
  const std::uint32_t extents = Zip::ReadU32(pointers);
  const auto startingVcn = static_cast<std::int64_t>(Zip::ReadU64(pointers + 8));
  const auto nextVcn = static_cast<std::int64_t>(Zip::ReadU64(pointers + 16));
  const auto lcn = static_cast<std::int64_t>(Zip::ReadU64(pointers + 24));
  if (returned < sizeof pointers || extents == 0 || startingVcn > cluster || cluster >= nextVcn) {
    SetLastError(FileError::Make(COMMON_ERROR_LOCATION, FileError::kEndOfFile));
    return;
  }
  const std::int64_t within = sector % perCluster;
  // With 8 sectors of 512 bytes per cluster, position 20992 is sector 41: cluster 5, sector 1
  // within it. An extent of clusters 4 to 9 at volume cluster 1000 gives (1000 - 4 + 5) * 8 + 1 =
  // 8009, with 39 sectors left. A hole has no place on the volume and gives -1, still with its
  // count.
  request.sector = lcn == -1 ? -1 : (lcn - startingVcn + cluster) * perCluster + within;
  request.sector_count = (nextVcn - cluster) * perCluster - within;
  request.valid = true;
}

void win32_file::SetPriorityHint(std::uint32_t hint) {
  const Platform::FILE_IO_PRIORITY_HINT_INFORMATION information{hint};
  const Platform::NTSTATUS status = Platform::NtSetInformationFile(handle_, &information, sizeof information,
                                                                   Platform::kFileIoPriorityHintInformation);
  if (status != Platform::NtStatus::STATUS_SUCCESS) {
    Common::Error error = FileError::Make(COMMON_ERROR_LOCATION, FileError::kWriteFailed);
    // The status is attached as it came, without a translation to a Windows error.
    error.AddNTStatus(status);
    SetLastError(error);
  }
}

// The request's code says which type it really is, and the casts below depend on that; a code set
// on the wrong type would read foreign memory.
void win32_file::IOCTL(ioctl_request& request) {
  if (HasError()) return;
  switch (request.code) {
    case ioctl_device_control::kCode: {
      auto& control = static_cast<ioctl_device_control&>(request);
      std::uint32_t returned = 0;
      const bool ok = Platform::DeviceIoControl(handle_, control.control_code, control.in_buffer, control.in_size,
                                                control.out_buffer, control.out_size, &returned);
      // The outcome goes back in the request instead of becoming the file's pending error, so the
      // caller has to look at win32_error.
      control.returned = ok ? returned : 0;
      control.win32_error = ok ? 0 : Platform::GetLastError();
      return;
    }
    case ioctl_allocation_map::kCode: {
      auto& query = static_cast<ioctl_allocation_map&>(request);
      query.map = GetAllocationMap(query.offset, query.length);
      return;
    }
    case ioctl_set_file_times::kCode: {
      const auto& times = static_cast<const ioctl_set_file_times&>(request);
      // A stamp of 0 reaches SetFileTime as FILETIME 0, not as the start of 1970.
      const std::uint64_t created = FileTimeFromUnixMs(times.created);
      const std::uint64_t accessed = FileTimeFromUnixMs(times.accessed);
      const std::uint64_t modified = FileTimeFromUnixMs(times.modified);
      if (!Platform::SetFileTime(handle_, &created, &accessed, &modified)) {
        SetLastError(FileCallError(COMMON_ERROR_LOCATION, "SetFileTime", FileError::kWriteFailed));
      }
      return;
    }
    case ioctl_compression::kCode:
      SetLastError(SetCompressAttributes(handle_, static_cast<const ioctl_compression&>(request).compress));
      return;
    case ioctl_zero_ranges::kCode: {
      const auto& zero = static_cast<const ioctl_zero_ranges&>(request);
      ZeroRanges(zero.ranges, zero.count);
      return;
    }
    case ioctl_zero_range::kCode: {
      const auto& zero = static_cast<const ioctl_zero_range&>(request);
      const allocated_range range{zero.offset, zero.length};
      ZeroRanges(&range, 1);
      return;
    }
    case ioctl_sector_location::kCode:
      LocateSector(static_cast<ioctl_sector_location&>(request));
      return;
    case ioctl_io_priority::kCode:
      SetPriorityHint(static_cast<const ioctl_io_priority&>(request).hint);
      return;
    case ioctl_copy_from::kCode:
      CopyFrom(static_cast<ioctl_copy_from&>(request));
      return;
    default:
      rio_file::IOCTL(request);
  }
}

void win32_nocache_file::IOCTL(ioctl_request& request) {
  if (request.code == ioctl_copy_from::kCode) {
    // Refusing is no error: the request comes back as unsupported with nothing copied, and the
    // file stays usable.
    auto& copy = static_cast<ioctl_copy_from&>(request);
    copy.copied = 0;
    copy.supported = false;
    return;
  }
  win32_file::IOCTL(request);
}

void win32_file::CopyFrom(ioctl_copy_from& request) {
  request.copied = 0;
  request.supported = false;
  // The source may be any kind of file, and a system copy needs a handle on both sides. Another
  // kind leaves the request unsupported, without an error.
  auto* source = dynamic_cast<win32_file*>(request.source);
  if (source == nullptr || source->HasError()) return;
  std::uint64_t remaining = request.size;
  while (remaining > 0) {
    const std::uint64_t chunk = std::min(remaining, kMaxChunk);
    std::uint32_t done = 0;
    const bool copied = Platform::CopyFileChunk(source->handle_, handle_, static_cast<std::uint32_t>(chunk), &done);
    request.copied += done;
    // Chunks copied before the failure stay in the count while supported stays false, so the
    // caller can see how much has already arrived.
    if (!copied) return;
    if (done < chunk) break;  // the end of the source
    remaining -= chunk;
  }
  request.supported = true;
}

Common::Error SetCompressAttributes(Platform::HANDLE handle, bool compress) {
  // The control takes a 16-bit format, low byte first: 1 is the system's default compression and 0
  // is none.
  const unsigned char state[2] = {static_cast<unsigned char>(compress ? 1 : 0), 0};
  std::uint32_t returned = 0;
  if (Platform::DeviceIoControl(handle, Win32::FSCTL_SET_COMPRESSION, state, sizeof state, nullptr, 0, &returned)) {
    return {};
  }
  return FileCallError(COMMON_ERROR_LOCATION, "FSCTL_SET_COMPRESSION", FileError::kNotSupported);
}

std::uint64_t FileTimeFromUnixMs(std::int64_t ms) noexcept {
  if (ms == 0) return 0;
  // A millisecond is 10000 units, so 1000 ms gives 116444736010000000.
  return static_cast<std::uint64_t>((ms + kEpochDifferenceMs) * 10000);
}

std::int64_t UnixMsFromFileTime(std::uint64_t fileTime) noexcept {
  if (fileTime == 0 || fileTime == DosZeroMarker()) return 0;
  // The division drops what is finer than a millisecond, so a FILETIME does not always survive a
  // round trip. Times before 1970 come out negative.
  return static_cast<std::int64_t>(fileTime) / 10000 - kEpochDifferenceMs;
}
