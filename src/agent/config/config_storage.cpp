/*
 * Maps a Windows path to a host path, then reads or replaces the whole file there. Reading reports
 * its outcome as a ConfigRead value, while writing raises on failure. Both hold the file in a
 * Descriptor, so early returns and exceptions still close it.
 */
#include "agent/config/config_storage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <ios>
#include <string>

#include "core/strings/text_conversion.h"
#include "platform/files/drive_map.h"
#include "platform/threading/random.h"

namespace Tlv {
namespace {

bool HostPathOf(const std::string& windowsPath, std::string& host) {
  return Platform::WindowsPathToHost(Common::Utf8ToWString(windowsPath), host);
}

// Sole owner of a file descriptor; copying is deleted because two owners would close the same
// number twice.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return fd_; }
  // Ownership is given up before the call, so the destructor does not close again even when this
  // fails. Unlike the destructor, it reports the error.
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

// write may take only part of the text, so the loop goes on from the bytes done and repeats
// interrupted calls.
bool WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    done += static_cast<std::size_t>(written);
  }
  return true;
}

[[noreturn]] void Fail(const std::string& windowsPath) {
  throw std::ios_base::failure("can't write config at '" + windowsPath + "'");
}

}  // namespace

ConfigRead ReadConfigText(const std::string& windowsPath, std::string& text) {
  text.clear();
  std::string host;
  if (!HostPathOf(windowsPath, host)) return ConfigRead::Missing;
  // O_NONBLOCK keeps the open from waiting on a FIFO without a writer; the S_ISREG check then
  // refuses it.
  Descriptor file(::open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  struct stat status {};
  if (file.Get() < 0 || ::fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode)) return ConfigRead::Missing;
  if (static_cast<std::size_t>(status.st_size) > kMaxConfigFileSize) return ConfigRead::TooLarge;
  char buffer[8192];
  for (;;) {
    const ssize_t got = ::read(file.Get(), buffer, sizeof(buffer));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return ConfigRead::Missing;
    if (got == 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
    // The file may grow while it is read.
    if (text.size() > kMaxConfigFileSize) return ConfigRead::TooLarge;
  }
  return ConfigRead::Read;
}

void WriteConfigText(const std::string& windowsPath, const std::string& text) {
  std::string host;
  if (!HostPathOf(windowsPath, host)) Fail(windowsPath);
  std::uint64_t suffix = 0;
  Platform::GenerateRandomBytes(&suffix, sizeof(suffix));
  const std::string temporary = host + ".tmp" + std::to_string(suffix);
  Descriptor file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (file.Get() < 0) Fail(windowsPath);
  // The order matters: the data is complete, synced and closed before the rename makes it visible
  // under the real name. A failure at any step leaves the old file in place.
  if (!WriteAll(file.Get(), text) || ::fsync(file.Get()) != 0 || !file.Close() ||
      ::rename(temporary.c_str(), host.c_str()) != 0) {
    ::unlink(temporary.c_str());
    Fail(windowsPath);
  }
}

}  // namespace Tlv
