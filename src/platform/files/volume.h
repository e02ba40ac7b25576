#pragma once
#include <cstdint>

#include "platform/system/last_error.h"

// Facts of the volume that holds a Windows path (drive map:
// platform/files/drive_map.h), shaped like GetDiskFreeSpaceExW, GetDiskFreeSpaceW,
// GetVolumeInformationW and GetVolumePathNameW. Sizes come from the host's
// file system of the drive's folder; every drive answers as an NTFS volume of
// 512-byte sectors with an empty label unless a test set one.
namespace Platform {

namespace Win32 {
inline constexpr std::uint32_t ERROR_DIR_NOT_ROOT = 144;
inline constexpr std::uint32_t FILE_CASE_PRESERVED_NAMES = 0x2;
inline constexpr std::uint32_t FILE_UNICODE_ON_DISK = 0x4;
inline constexpr std::uint32_t FILE_SUPPORTS_SPARSE_FILES = 0x40;
inline constexpr std::uint32_t FILE_SUPPORTS_REPARSE_POINTS = 0x80;
inline constexpr std::uint32_t FILE_SUPPORTS_HARD_LINKS = 0x400000;
}  // namespace Win32

// Any existing folder of the volume; each output may be null.
bool GetDiskFreeSpaceExW(const wchar_t* path, std::uint64_t* availableToCaller, std::uint64_t* totalBytes,
                         std::uint64_t* freeBytes);

// The root of a volume ("C:\", "\\server\share\") only: another path fails
// with ERROR_DIR_NOT_ROOT. Each output may be null.
bool GetDiskFreeSpaceW(const wchar_t* rootPath, std::uint32_t* sectorsPerCluster, std::uint32_t* bytesPerSector,
                       std::uint32_t* freeClusters, std::uint32_t* totalClusters);

// The root of a volume only (ERROR_DIR_NOT_ROOT otherwise). Buffers may be
// null; sizes are in characters; a buffer too small for its text fails with
// ERROR_MORE_DATA.
bool GetVolumeInformationW(const wchar_t* rootPath, wchar_t* label, std::uint32_t labelSize,
                           std::uint32_t* serialNumber, std::uint32_t* maximumComponentLength,
                           std::uint32_t* fileSystemFlags, wchar_t* fileSystemName, std::uint32_t fileSystemNameSize);

// The root of the volume that holds the path ("C:\", "\\server\share\"),
// written into the buffer of `size` characters (ERROR_FILENAME_EXCED_RANGE,
// 206, when it does not fit).
bool GetVolumePathNameW(const wchar_t* path, wchar_t* buffer, std::uint32_t size);

// Sets the label a drive's volume reports, for tests.
void SetVolumeLabelForTesting(wchar_t letter, const wchar_t* label);

}  // namespace Platform
