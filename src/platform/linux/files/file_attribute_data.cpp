/*
 * Gathers attributes, times and size of one path into the Windows structure, taking most from stat
 * and the birth time from statx, without following a final link.
 */
#include "platform/files/file_attribute_data.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <string>

#include "platform/files/file_io.h"
#include "platform/linux/files/file_creation_time.h"
#include "platform/linux/files/file_host.h"

namespace Platform {

bool GetFileAttributesExW(const wchar_t* path, WIN32_FILE_ATTRIBUTE_DATA& data) {
  std::string host;
  struct stat st;
  if (!Detail::ExistingHostEntry(path, false, host, st)) return false;
  struct statx sx = {};
  // statx can succeed on a file system without birth times, so the returned mask is checked too;
  // the last write time then stands in.
  const bool haveBirth =
      ::statx(AT_FDCWD, host.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BTIME, &sx) == 0 && (sx.stx_mask & STATX_BTIME);
  data = WIN32_FILE_ATTRIBUTE_DATA{};
  data.dwFileAttributes = Detail::WindowsAttributes(host, st);
  data.ftLastAccessTime = Detail::FileTimeOf(st.st_atim);
  data.ftLastWriteTime = Detail::FileTimeOf(st.st_mtim);
  const std::uint64_t birth =
      haveBirth ? Detail::FileTimeOf({static_cast<time_t>(sx.stx_btime.tv_sec), static_cast<long>(sx.stx_btime.tv_nsec)})
                : data.ftLastWriteTime;
  // For a link the birth time is used directly, without asking CreationTimeOf.
  data.ftCreationTime = S_ISLNK(st.st_mode) ? birth : Detail::CreationTimeOf(host, birth);
  const bool folder = (data.dwFileAttributes & Win32::FILE_ATTRIBUTE_DIRECTORY) != 0;
  // Host folders have a size of their own, which is not passed on.
  data.nFileSize = folder ? 0 : static_cast<std::uint64_t>(st.st_size);
  SetLastError(Win32::ERROR_SUCCESS);
  return true;
}

}  // namespace Platform
