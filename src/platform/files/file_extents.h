#pragma once
#include <cstdint>

// Where a file's clusters lie on its volume, in the manner of
// DeviceIoControl(FSCTL_GET_RETRIEVAL_POINTERS) on a file handle
// (platform/files/file_handle.h).
//
// Input: STARTING_VCN_INPUT_BUFFER, the 64-bit virtual cluster number to
// start from. Output: RETRIEVAL_POINTERS_BUFFER, little endian: ExtentCount
// (u32) at 0, StartingVcn (i64) at 8 (the first cluster of the extent that
// holds the asked one), then ExtentCount pairs of NextVcn (i64, the first
// cluster after the extent) and Lcn (i64, the extent's first cluster on the
// volume; -1 for a hole that holds no clusters). Clusters are the volume's
// allocation units (NtQueryVolumeInformationFile, platform/files/file_information.h).
//
// Answers: ERROR_HANDLE_EOF when the starting cluster lies at or beyond the
// end of the file (an empty file has no clusters); ERROR_MORE_DATA with the
// extents that fit when there are more; ERROR_INSUFFICIENT_BUFFER when not
// even one extent fits; ERROR_INVALID_FUNCTION when the host file system
// cannot tell where the data lies (tmpfs, for one), as a volume without
// cluster maps does; ERROR_NOT_SUPPORTED when it keeps some data at no
// cluster of its own (inline or encoded data).
namespace Platform {

namespace Win32 {
inline constexpr std::uint32_t FSCTL_GET_RETRIEVAL_POINTERS = 0x90073;
}

inline constexpr std::uint32_t kRetrievalPointersHeaderSize = 16;
inline constexpr std::uint32_t kRetrievalPointersExtentSize = 16;

}  // namespace Platform
