/*
 * Answers native information queries on an open file handle by translating host facts into fixed
 * Windows structures. The entry points resolve the handle to a FileObject, then check the class
 * and then the buffer, so a bad handle is reported before a bad class and a bad class before a
 * short buffer. Results are built in a local structure and copied out at the end, which leaves the
 * caller's buffer untouched on failure and asks no alignment of it. The I/O priority hint is kept
 * on the FileObject, where the set call stores it for the query call.
 */
#include "platform/files/file_information.h"

#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <cstring>

#include "platform/linux/files/file_extents_query.h"
#include "platform/linux/files/file_handle_object.h"
#include "platform/linux/files/file_host.h"
#include "platform/files/file_handle.h"

namespace Platform {
namespace {

using Detail::FileObject;

// Errors without a case of their own, EBADF or EIO for instance, come out as
// STATUS_INVALID_PARAMETER.
NTSTATUS StatusOfErrno(int error) {
  switch (error) {
    case EACCES: case EPERM: return NtStatus::STATUS_ACCESS_DENIED;
    case ENOMEM: return NtStatus::STATUS_NO_MEMORY;
    default: return NtStatus::STATUS_INVALID_PARAMETER;
  }
}

// What the host file system itself does to the file's data, as attributes.
std::uint32_t HostDataAttributes(const FileObject& object, const struct stat& st) {
  int flags = 0;
  // The ioctl comes last so that it is issued for regular files and folders alone; a device driver
  // would interpret the request number itself. A file system without these flags makes the call
  // fail, which counts as no attributes, not as an error.
  if (object.link || (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) || ::ioctl(object.fd, FS_IOC_GETFLAGS, &flags) != 0) {
    return 0;
  }
  return ((flags & FS_COMPR_FL) ? Win32::FILE_ATTRIBUTE_COMPRESSED : 0) |
         ((flags & FS_ENCRYPT_FL) ? Win32::FILE_ATTRIBUTE_ENCRYPTED : 0);
}

// The caller has checked that information holds a whole FILE_BASIC_INFORMATION. The change time
// comes from a separate fstat; the other times and the attributes come from the handle query.
NTSTATUS QueryBasic(HANDLE file, const FileObject& object, void* information) {
  BY_HANDLE_FILE_INFORMATION facts;
  struct stat st;
  if (!GetFileInformationByHandle(file, facts) || ::fstat(object.fd, &st) != 0) return StatusOfErrno(errno);
  FILE_BASIC_INFORMATION basic;
  basic.CreationTime = static_cast<std::int64_t>(facts.ftCreationTime);
  basic.LastAccessTime = static_cast<std::int64_t>(facts.ftLastAccessTime);
  basic.LastWriteTime = static_cast<std::int64_t>(facts.ftLastWriteTime);
  basic.ChangeTime = static_cast<std::int64_t>(Detail::FileTimeOf(st.st_ctim));
  basic.FileAttributes = facts.dwFileAttributes;
  // FILE_ATTRIBUTE_NORMAL is valid only on its own, so it goes once a host bit is added: 0x80 with
  // the compressed bit 0x800 gives 0x800, not 0x880.
  if (const std::uint32_t host = HostDataAttributes(object, st)) {
    basic.FileAttributes = (basic.FileAttributes & ~Win32::FILE_ATTRIBUTE_NORMAL) | host;
  }
  std::memcpy(information, &basic, sizeof basic);
  return NtStatus::STATUS_SUCCESS;
}

}  // namespace

NTSTATUS NtQueryInformationFile(HANDLE file, void* information, std::uint32_t length, std::uint32_t infoClass) {
  auto object = Detail::LookupHandleAs<FileObject>(file);
  if (!object) return NtStatus::STATUS_INVALID_HANDLE;
  switch (infoClass) {
    case kFileBasicInformation:
      if (information == nullptr || length < sizeof(FILE_BASIC_INFORMATION)) return NtStatus::STATUS_INFO_LENGTH_MISMATCH;
      return QueryBasic(file, *object, information);
    case kFileIoPriorityHintInformation: {
      if (information == nullptr || length < sizeof(FILE_IO_PRIORITY_HINT_INFORMATION)) {
        return NtStatus::STATUS_INFO_LENGTH_MISMATCH;
      }
      const FILE_IO_PRIORITY_HINT_INFORMATION hint{object->ioPriorityHint.load()};
      std::memcpy(information, &hint, sizeof hint);
      return NtStatus::STATUS_SUCCESS;
    }
    default:
      return NtStatus::STATUS_INVALID_INFO_CLASS;
  }
}

NTSTATUS NtSetInformationFile(HANDLE file, const void* information, std::uint32_t length, std::uint32_t infoClass) {
  auto object = Detail::LookupHandleAs<FileObject>(file);
  if (!object) return NtStatus::STATUS_INVALID_HANDLE;
  if (infoClass != kFileIoPriorityHintInformation) return NtStatus::STATUS_INVALID_INFO_CLASS;
  if (information == nullptr || length < sizeof(FILE_IO_PRIORITY_HINT_INFORMATION)) {
    return NtStatus::STATUS_INFO_LENGTH_MISMATCH;
  }
  FILE_IO_PRIORITY_HINT_INFORMATION hint;
  std::memcpy(&hint, information, sizeof hint);
  // Checked before the store, so a refused hint leaves the former one in force.
  if (hint.PriorityHint > kIoPriorityHigh) return NtStatus::STATUS_INVALID_PARAMETER;
  object->ioPriorityHint.store(hint.PriorityHint);
  return NtStatus::STATUS_SUCCESS;
}

NTSTATUS NtQueryVolumeInformationFile(HANDLE file, void* information, std::uint32_t length,
                                      std::uint32_t fsInfoClass) {
  auto object = Detail::LookupHandleAs<FileObject>(file);
  if (!object) return NtStatus::STATUS_INVALID_HANDLE;
  if (fsInfoClass != kFileFsSizeInformation) return NtStatus::STATUS_INVALID_INFO_CLASS;
  if (information == nullptr || length < sizeof(FILE_FS_SIZE_INFORMATION)) {
    return NtStatus::STATUS_INFO_LENGTH_MISMATCH;
  }
  struct statvfs facts;
  if (::fstatvfs(object->fd, &facts) != 0) return StatusOfErrno(errno);
  const std::uint64_t clusterBytes = Detail::ClusterBytes(facts);
  FILE_FS_SIZE_INFORMATION size;
  // statvfs counts in units of f_frsize, so the counts go through bytes to clusters: 1000 blocks
  // of 1024 bytes with a cluster of 4096 are 250 units.
  size.TotalAllocationUnits = static_cast<std::int64_t>(facts.f_blocks * facts.f_frsize / clusterBytes);
  // f_bavail leaves out the blocks reserved for the superuser, which f_bfree would include.
  size.AvailableAllocationUnits = static_cast<std::int64_t>(facts.f_bavail * facts.f_frsize / clusterBytes);
  size.SectorsPerAllocationUnit = static_cast<std::uint32_t>(clusterBytes / Detail::kBytesPerSector);
  size.BytesPerSector = Detail::kBytesPerSector;
  std::memcpy(information, &size, sizeof size);
  return NtStatus::STATUS_SUCCESS;
}

}  // namespace Platform
