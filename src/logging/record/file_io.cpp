/*
 * Opens, appends to, reads back and lists log files. Open clears symbolic links out of the way
 * before each attempt and records the file's size and modification time; Write then advances that
 * size without asking the system again. ReadTail uses a descriptor of its own and leaves the
 * writing one alone. Failures to open for writing or to write go to ReportLoggingError, and the
 * free functions below serve both the class and code that handles descriptors itself.
 */
#include "logging/record/file_io.h"

#include <algorithm>
#include <vector>

#include "core/error/safe_assert.h"
#include "logging/record/log.h"
#include "logging/record/local_time.h"
#include "logging/record/program_info.h"
#include "logging/manager/self_diagnostics.h"
#include "platform/threading/clock.h"
#include "platform/files/file_io.h"
#include "platform/system/last_error.h"
#include "platform/threading/thread.h"

namespace Logging {
namespace {

constexpr int kLogFileFlags = Platform::Crt::RDWR | Platform::Crt::CREAT | Platform::Crt::BINARY;
constexpr int kPermission = Platform::Crt::READ_PERMISSION | Platform::Crt::WRITE_PERMISSION;
// Longest piece ReadTail counts as one line; a longer line counts as several.
constexpr std::size_t kPieceSize = 4095;
// 100 ns units from 1601-01-01 to 1970-01-01.
constexpr std::int64_t kFileTimeOf1970 = 116444736000000000;

// True for a reparse point that is not also marked offline; a path whose attributes cannot be read
// does not count as a link.
bool IsReparsePoint(std::uint32_t attributes) {
  return attributes != Platform::Win32::INVALID_FILE_ATTRIBUTES &&
         (attributes & (Platform::Win32::FILE_ATTRIBUTE_REPARSE_POINT | Platform::Win32::FILE_ATTRIBUTE_OFFLINE)) ==
             Platform::Win32::FILE_ATTRIBUTE_REPARSE_POINT;
}

// A folder that already ends in a separator comes back unchanged, so joining a name never doubles
// it.
std::string WithSeparator(const std::string& folder) {
  if (!folder.empty() && IsPathSeparator(folder.back())) return folder;
  return folder + kPathSeparator;
}

}  // namespace

FileIo::~FileIo() { Close(); }

bool FileIo::Open(bool append, std::uint32_t timeoutMs, const std::string* path) {
  // Opening twice is a caller's mistake; the old descriptor is closed so that overwriting fd_ does
  // not leak it.
  if (!SAFE_ASSERT(fd_ == -1)) Close();
  const std::string target = path ? *path : GetFileName(0);
  // Every write lands at the end in one call; nobody else writes while the
  // file is open, so the end is known from the size at opening.
  const int flags = kLogFileFlags | Platform::Crt::APPEND | Platform::Crt::NOINHERIT | Platform::Crt::NOFOLLOW |
                    (append ? 0 : Platform::Crt::TRUNC);
  const std::uint32_t start = Platform::GetTickCount();
  while (true) {
    // Stands as the reported error when link removal fails and no open was tried; a failed open
    // replaces it.
    std::uint32_t error = Platform::Win32::ERROR_ACCESS_DENIED;
    if (RemoveSymbolicLinks(target)) {
      const int fd = Platform::SOpen(target, flags, Platform::Crt::SH_DENYWR, kPermission);
      if (fd >= 0) {
        fd_ = fd;
        Platform::FileStatus status;
        // Size and time come from the open descriptor, not from the path, so they describe the
        // very file being written. After a failure GetModificationTime asks once more and then
        // settles for the current time.
        if (Platform::GetFileStatus(fd, status)) {
          modificationTime_ = status.lastWriteSeconds;
          endOfFile_ = static_cast<std::int64_t>(status.size);
        } else {
          modificationTime_ = GetModificationTime(fd);
          endOfFile_ = 0;
        }
        return true;
      }
      error = Platform::GetLastError();
    }
    const std::uint32_t now = Platform::GetTickCount();
    // With a timeout of 0 the difference is already large enough after the first attempt. If the
    // tick counter wraps to a value below start, the retries end at once rather than computing a
    // wrong elapsed time.
    if (now < start || now - start >= timeoutMs) {
      ReportLoggingError("FileIo(%s): open failed. Error %i", target.c_str(), static_cast<int>(error));
      return false;
    }
    Platform::Sleep(1);
  }
}

void FileIo::Close() {
  if (fd_ == -1) return;
  Platform::Close(fd_);
  fd_ = -1;
}

void FileIo::Write(const void* data, std::uint32_t length) {
  if (!SAFE_ASSERT(fd_ != -1)) return;
  const std::int64_t written = Platform::Write(fd_, data, length);
  if (written < 0) {
    ReportLoggingError("FileIo(%s): write() failed: %i", GetFileName(0).c_str(),
                       static_cast<int>(Platform::GetLastError()));
    return;
  }
  // Adds what the system says it wrote, not the length asked for, so a short write still leaves
  // the offset right. A failed write has returned above and leaves it unchanged.
  endOfFile_ += written;
}

std::int32_t FileIo::ReadTail(std::int32_t lines, std::string& text, std::int32_t index) {
  text.clear();
  // Denies nothing to others, because the log may be open for writing at this moment, possibly by
  // this same object.
  const int fd = Platform::SOpen(GetFileName(index), Platform::Crt::RDONLY | Platform::Crt::NOINHERIT,
                                 Platform::Crt::SH_DENYNO, 0);
  if (fd < 0) return LOGGING_RC_NO_ACCESS;
  std::string raw;
  char buffer[4096];
  std::int64_t count;
  while ((count = Platform::Read(fd, buffer, sizeof(buffer))) > 0) raw.append(buffer, static_cast<std::size_t>(count));
  Platform::Close(fd);
  // Text mode: CR LF reads as LF.
  text.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) {
    // Drops a CR only when an LF follows; a lone CR, also one at the very end, is kept.
    if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') continue;
    text += raw[i];
  }
  std::vector<std::size_t> starts;
  // Collects the start of each piece. A line of 5000 characters without a newline gives starts 0
  // and 4095: the first step is min(5000, 4095), the second min(5000, 8190), which ends the loop.
  // A newline belongs to the piece it ends, so a final newline adds no empty piece.
  for (std::size_t at = 0; at < text.size();) {
    starts.push_back(at);
    const std::size_t newline = text.find('\n', at);
    const std::size_t lineEnd = newline == std::string::npos ? text.size() : newline + 1;
    at = std::min(lineEnd, at + kPieceSize);
  }
  const std::size_t pieces = starts.size();
  // With 10 pieces and lines = 3 the cut is at starts[6], which keeps pieces 6 to 9, four in all.
  // The strict comparison keeps the index from going below 0: lines = 9 gives starts[0] and erases
  // nothing.
  if (lines > 0 && static_cast<std::size_t>(lines) < pieces) {
    text.erase(0, starts[pieces - static_cast<std::size_t>(lines) - 1]);
  }
  return LOGGING_RC_NOERROR;
}

int OpenLogFile(const std::string& path, int openFlags, int permission) {
  if (!RemoveSymbolicLinks(path)) {
    // Reports inside RemoveSymbolicLinks may have changed the last error, so it is set here for
    // callers that read it after -1.
    Platform::SetLastError(Platform::Win32::ERROR_ACCESS_DENIED);
    return -1;
  }
  return Platform::SOpen(path, openFlags | Platform::Crt::NOINHERIT | Platform::Crt::NOFOLLOW,
                         Platform::Crt::SH_DENYWR, permission);
}

// The folder is handled before the file, because the file's attributes are looked up through the
// folder. Finding no link is success, and so is a path that does not exist yet.
bool RemoveSymbolicLinks(const std::string& path) {
  const std::string folder = GetDirectoryPart(path);
  if (!folder.empty() && IsReparsePoint(Platform::GetFileAttributes(folder))) {
    ReportLoggingError("Symlink found %s", folder.c_str());
    if (!Platform::RemoveDirectory(folder)) {
      ReportLoggingError("Cannot remove %s, %i", folder.c_str(), static_cast<int>(Platform::GetLastError()));
      return false;
    }
    if (!Platform::CreateDirectory(folder)) {
      ReportLoggingError("Cannot create %s", folder.c_str());
      return false;
    }
  }
  if (IsReparsePoint(Platform::GetFileAttributes(path))) {
    ReportLoggingError("Symlink found %s", path.c_str());
    if (!Platform::DeleteFile(path)) {
      ReportLoggingError("Cannot remove %s, %i", path.c_str(), static_cast<int>(Platform::GetLastError()));
      return false;
    }
  }
  return true;
}

// The name serves only the report text. On success the caller owns the copy and must close it
// separately from fd.
int DuplicateDescriptor(int fd, const std::string& name) {
  if (fd < 0) {
    ReportLoggingError("FileIo(%s): failed to get OS handle of the file: %i", name.c_str(),
                       static_cast<int>(Platform::Win32::ERROR_INVALID_HANDLE));
    return -1;
  }
  const int copy = Platform::Duplicate(fd);
  if (copy < 0) {
    ReportLoggingError("FileIo(%s): failed to duplicate the file handle: %i", name.c_str(),
                       static_cast<int>(Platform::GetLastError()));
  }
  return copy;
}

std::int64_t GetModificationTime(int fd) {
  Platform::FileStatus status;
  if (Platform::GetFileStatus(fd, status)) return status.lastWriteSeconds;
  ReportLoggingError("fstat() failed: %i", static_cast<int>(Platform::GetLastError()));
  return Platform::GetSystemTimeNs() / 1000000000;
}

// "logs/app.log" gives "logs". "/app.log" gives an empty text just as a bare file name does, and
// RemoveSymbolicLinks then skips its folder check.
std::string GetDirectoryPart(const std::string& path) {
  const auto slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

bool IsNotFoundError(std::uint32_t error) {
  return error == Platform::Win32::ERROR_FILE_NOT_FOUND || error == Platform::Win32::ERROR_PATH_NOT_FOUND;
}

// Uses the offset in force at that instant, not today's, so files from the other half of the year
// keep their own daylight saving. For utcNs = 0 and an offset of 10800 s the result is
// 116444736000000000 + 108000000000. The offset is widened first because that product does not fit
// in 32 bits.
std::int64_t ToLocalFileTime(std::int64_t utcNs) {
  const std::int32_t offset = ToLocalTime(utcNs).offsetSeconds;
  return utcNs / 100 + kFileTimeOf1970 + static_cast<std::int64_t>(offset) * 10000000;
}

// The extension is given without its dot: prefix "app" and extension "log" search for "app*.log"
// in the folder.
void EnumerateFiles(const std::string& folder, const char* prefix, const char* extension,
                    FileEnumerationCallback callback, void* context) {
  const std::string base = WithSeparator(folder);
  std::string pattern = base + (prefix ? prefix : "") + "*";
  if (extension) pattern += std::string(".") + extension;
  Platform::FindFiles(pattern, [&](const Platform::FindData& found) {
    // True here means go on: a folder is passed over without ending the search.
    if (found.attributes & Platform::Win32::FILE_ATTRIBUTE_DIRECTORY) return true;
    return callback(base + found.name, found.name, ToLocalFileTime(found.lastWriteNs), context);
  });
}

}  // namespace Logging
