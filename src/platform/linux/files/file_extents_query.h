#pragma once
#include <sys/statvfs.h>

#include <cstdint>

// Internal: the volume's clusters behind a host descriptor, for
// FSCTL_GET_RETRIEVAL_POINTERS (platform/files/file_extents.h),
// FileFsSizeInformation (platform/files/file_information.h) and the disk free
// space of a volume (platform/files/volume.h).
namespace Platform::Detail {

inline constexpr std::uint32_t kBytesPerSector = 512;

// The volume's allocation unit: its block, at least one sector.
std::uint64_t ClusterBytes(const struct statvfs& facts) noexcept;
// The same of the descriptor's volume; 0 with errno set when it cannot be
// asked.
std::uint64_t ClusterBytes(int fd) noexcept;

// DeviceIoControl(FSCTL_GET_RETRIEVAL_POINTERS) over a descriptor.
bool GetRetrievalPointers(int fd, const void* in, std::uint32_t inSize, void* out, std::uint32_t outSize,
                          std::uint32_t* returned);

}  // namespace Platform::Detail
