#pragma once
#include <cstdint>

#include "platform/threading/event.h"         // HANDLE
#include "platform/files/file_listing.h"  // NTSTATUS, RtlNtStatusToDosError

// NT information calls on file handles (platform/files/file_handle.h), shaped like
// NtQueryInformationFile, NtSetInformationFile and
// NtQueryVolumeInformationFile: the caller's buffer and its length, an
// information class, an NTSTATUS answer. A buffer shorter than the class's
// record answers STATUS_INFO_LENGTH_MISMATCH; a class not listed here
// STATUS_INVALID_INFO_CLASS; a handle that is not a file's
// STATUS_INVALID_HANDLE.
namespace Platform {

namespace NtStatus {
inline constexpr NTSTATUS STATUS_INVALID_INFO_CLASS = 0xC0000003;
inline constexpr NTSTATUS STATUS_INFO_LENGTH_MISMATCH = 0xC0000004;
inline constexpr NTSTATUS STATUS_INVALID_HANDLE = 0xC0000008;
}  // namespace NtStatus

// FileBasicInformation (query): 40 bytes.
inline constexpr std::uint32_t kFileBasicInformation = 4;
// FileIoPriorityHintInformation (query and set): 4 bytes.
inline constexpr std::uint32_t kFileIoPriorityHintInformation = 43;
// FileFsSizeInformation (volume query): 24 bytes.
inline constexpr std::uint32_t kFileFsSizeInformation = 3;

struct FILE_BASIC_INFORMATION {
  std::int64_t CreationTime = 0;  // FILETIMEs: 100 ns since 1601
  std::int64_t LastAccessTime = 0;
  std::int64_t LastWriteTime = 0;
  std::int64_t ChangeTime = 0;
  std::uint32_t FileAttributes = 0;
};
static_assert(sizeof(FILE_BASIC_INFORMATION) == 40);

struct FILE_FS_SIZE_INFORMATION {
  std::int64_t TotalAllocationUnits = 0;
  std::int64_t AvailableAllocationUnits = 0;
  std::uint32_t SectorsPerAllocationUnit = 0;
  std::uint32_t BytesPerSector = 0;
};
static_assert(sizeof(FILE_FS_SIZE_INFORMATION) == 24);

// The I/O priority hints, IoPriorityVeryLow (0) to IoPriorityHigh (3). A
// handle starts at IoPriorityNormal; the hint is kept on the handle and does
// not change how the host schedules its I/O. Other values answer
// STATUS_INVALID_PARAMETER.
struct FILE_IO_PRIORITY_HINT_INFORMATION {
  std::uint32_t PriorityHint = 0;
};
inline constexpr std::uint32_t kIoPriorityVeryLow = 0;
inline constexpr std::uint32_t kIoPriorityNormal = 2;
inline constexpr std::uint32_t kIoPriorityHigh = 3;

// The attributes are the file's Windows attributes, with
// FILE_ATTRIBUTE_COMPRESSED and FILE_ATTRIBUTE_ENCRYPTED when the host file
// system compresses or encrypts the file.
NTSTATUS NtQueryInformationFile(HANDLE file, void* information, std::uint32_t length, std::uint32_t infoClass);
NTSTATUS NtSetInformationFile(HANDLE file, const void* information, std::uint32_t length, std::uint32_t infoClass);
// Allocation units are the host file system's blocks, of 512-byte sectors.
NTSTATUS NtQueryVolumeInformationFile(HANDLE file, void* information, std::uint32_t length,
                                      std::uint32_t fsInfoClass);

}  // namespace Platform
