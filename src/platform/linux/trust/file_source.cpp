/*
 * Opens a file once and serves checked ranges of it. The constructor reports failure through
 * error_, and the size it records bounds each later Read; a Read names its own offset, so reads
 * share no file position.
 */
#include "platform/linux/trust/file_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/system/last_error.h"

namespace Platform::Detail {

FileSource::FileSource(const std::string& path) {
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) {
    error_ = errno == ENOENT || errno == ENOTDIR ? Win32::ERROR_FILE_NOT_FOUND : Win32::ERROR_ACCESS_DENIED;
    return;
  }
  struct stat info {};
  if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
    error_ = Win32::ERROR_ACCESS_DENIED;
  } else {
    size_ = static_cast<std::uint64_t>(info.st_size);
  }
}

FileSource::~FileSource() {
  if (fd_ >= 0) ::close(fd_);
}

bool FileSource::Read(std::uint64_t offset, std::size_t size, std::string& out) const {
  // Subtracting instead of adding keeps a huge offset from wrapping: with size_ 100, offset 90 and
  // size 20, 10 < 20 refuses the read.
  if (error_ != 0 || offset > size_ || size_ - offset < size) return false;
  out.resize(size);
  for (std::size_t done = 0; done < size;) {
    const ssize_t got = ::pread(fd_, out.data() + done, size - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;  // an error, or a file cut while read
    done += static_cast<std::size_t>(got);
  }
  return true;
}

}  // namespace Platform::Detail
