#pragma once
#include <sys/types.h>

#include <cstdint>

// Internal: what the layer's file facilities share. Win32 numbers for errno
// values, and the share registration that makes share modes hold across
// processes: every open file read-locks one byte per kind of access it holds
// or denies, with open-file-description locks on bytes far beyond any real
// data, so duplicated descriptors share the registration and it ends when
// the last of them is closed.
namespace Platform::Detail {

// The Win32 number for an errno value; EEXIST gives ERROR_FILE_EXISTS or,
// for folders, ERROR_ALREADY_EXISTS.
std::uint32_t Win32FromErrno(int error, bool existsMeansFile = true) noexcept;
// Sets the last error from errno.
void SetLastErrorFromErrno(bool existsMeansFile = true) noexcept;

// Byte-range locks of callers stay below this offset.
inline constexpr off_t kShareLockBase = 0x7FFFFFFFFFFFFF00;

struct ShareRequest {
  bool reads = false;
  bool writes = false;
  bool deletes = false;
  bool deniesRead = false;
  bool deniesWrite = false;
  bool deniesDelete = false;
};

// Checks the request against every other open file of the same file and
// registers it; false (nothing registered) on a conflict. A file system
// without these locks has no share modes: everything is allowed.
bool RegisterShare(int fd, const ShareRequest& request) noexcept;

// Whether another open file of the same file denies deleting (or renaming)
// it. fd must be a descriptor of the file that is not registered itself.
bool OtherDeniesDelete(int fd) noexcept;

}  // namespace Platform::Detail
