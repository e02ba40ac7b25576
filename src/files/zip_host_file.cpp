/*
 * Implements ri_file over a platform file descriptor that OpenHostFile opens and the HostFile
 * object then owns. Reads and seeks share the descriptor's position, and the first failure is kept
 * as the object's last error. While that error is pending, later reads deliver nothing and seeks
 * return 0.
 */
#include "files/zip_host_file.h"

#include "core/file_object_errors.h"
#include "platform/file_io.h"

#include <algorithm>
#include <limits>

namespace Zip {

namespace {

class HostFile : public ri_file {
 public:
  explicit HostFile(int fd) : fd_(fd) {}
  // The descriptor is closed exactly here, which the object's sole ownership of it requires.
  ~HostFile() override { Platform::Close(fd_); }

  using i_file::Read;
  void Read(void* buffer, std::size_t size, std::size_t& count) override {
    count = 0;
    if (HasError()) return;
    auto* out = static_cast<std::uint8_t*>(buffer);
    while (count < size) {
      // One platform read is asked for at most 2^31 - 1 bytes, so larger requests take several
      // rounds.
      const auto part = static_cast<std::uint32_t>(
          std::min<std::size_t>(size - count, std::numeric_limits<std::int32_t>::max()));
      const std::int64_t got = Platform::Read(fd_, out + count, part);
      if (got < 0) {
        SetLastError(MakeWin32FileError(COMMON_ERROR_LOCATION, "read", FileError::kReadFailed,
                                        FileError::GetText(FileError::kReadFailed)));
        // count still tells how many bytes earlier rounds delivered.
        return;
      }
      // End of file is no error; the caller sees it as a count below size.
      if (got == 0) return;
      count += static_cast<std::size_t>(got);
    }
  }

  std::uint64_t Seek(std::uint64_t position) override {
    return SeekFrom(static_cast<std::int64_t>(position), Platform::Crt::SEEK_FROM_BEGIN);
  }
  std::uint64_t SeekRel(std::int64_t delta) override {
    return SeekFrom(delta, Platform::Crt::SEEK_FROM_CURRENT);
  }
  std::uint64_t SeekEnd(std::int64_t delta) override {
    return SeekFrom(delta, Platform::Crt::SEEK_FROM_END);
  }

 private:
  std::uint64_t SeekFrom(std::int64_t offset, int origin) {
    // A result of 0 can mean failure or the start of the file; HasError tells them apart.
    if (HasError()) return 0;
    const std::int64_t position = Platform::Seek(fd_, offset, origin);
    if (position < 0) {
      SetLastError(MakeWin32FileError(COMMON_ERROR_LOCATION, "seek", FileError::kSeekFailed,
                                      FileError::GetText(FileError::kSeekFailed)));
      return 0;
    }
    return static_cast<std::uint64_t>(position);
  }

  int fd_;
};

}  // namespace

std::unique_ptr<ri_file> OpenHostFile(const std::string& path) {
  using namespace Platform::Crt;
  const int fd = Platform::SOpen(path, RDONLY | BINARY | NOINHERIT, SH_DENYWR, 0);
  // A failed open yields null here, so HostFile never holds a negative descriptor.
  if (fd < 0) return nullptr;
  return std::make_unique<HostFile>(fd);
}

}  // namespace Zip
