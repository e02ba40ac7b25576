// The file and stream handling of the gzip writer.

#include <cerrno>
#include <cstring>

#include "core/error/safe_assert.h"
#include "logging/manager/self_diagnostics.h"
#include "logging/record/file_io.h"
#include "logging/scope/gz_writer.h"
#include "platform/files/file_io.h"
#include "platform/system/last_error.h"

namespace Logging {
namespace {

// Opens, positions, cuts and closes the gzip log file. fd_ stays open across members and serves
// seeking, sizing and truncation, while stream_ compresses one member at a time through a
// duplicate of it. OpenFile begins a member in a new file and leaves an existing one to
// VerifyTail. EndChunk has to close stream_ before BeginChunk, TruncateFile or RestartChunkAt can
// run.
constexpr int kOpenExisting = Platform::Crt::BINARY | Platform::Crt::RDWR;
constexpr int kCreate = kOpenExisting | Platform::Crt::CREAT;
constexpr int kPermission = Platform::Crt::READ_PERMISSION | Platform::Crt::WRITE_PERMISSION;

std::string ErrorText(std::uint32_t error) { return std::to_string(error); }

}  // namespace

// Needs fd_ and stream_ closed. CREAT is used only on the second attempt, so that an existing file
// is told from a new one, which has no tail to verify.
bool GzWriter::OpenFile() {
  if (!SAFE_ASSERT(fd_ == -1) || !SAFE_ASSERT(stream_ == nullptr)) return false;
  const std::string path = GetFileName(0, true);
  bool created = false;
  fd_ = OpenLogFile(path, kOpenExisting, 0);
  if (fd_ < 0) {
    const std::uint32_t error = Platform::GetLastError();
    if (!IsNotFoundError(error)) {
      ReportLoggingError("gzWriter(%s): failed to open log: %s", name_.c_str(), ErrorText(error).c_str());
      return false;
    }
    fd_ = OpenLogFile(path, kCreate, kPermission);
    if (fd_ < 0) {
      ReportLoggingError("GzWriter(%s): failed to create log file: %s", name_.c_str(),
                         ErrorText(Platform::GetLastError()).c_str());
      return false;
    }
    created = true;
  }
  // Read before VerifyTail, because cutting the file would change its modification time; IsNewDay
  // compares this value with the clock.
  dayTime_ = GetModificationTime(fd_);
  return created ? BeginChunk(AT_END) : VerifyTail();
}

bool GzWriter::BeginChunk(std::int64_t position) {
  if (!SAFE_ASSERT(fd_ != -1) || !SAFE_ASSERT(stream_ == nullptr)) return false;
  const bool atEnd = position == AT_END;
  const std::int64_t reached =
      Platform::Seek(fd_, atEnd ? 0 : position, atEnd ? Platform::Crt::SEEK_FROM_END : Platform::Crt::SEEK_FROM_BEGIN);
  if (reached < 0) {
    ReportLoggingError("gzWrite(%s): seek failed: %i", name_.c_str(), static_cast<int>(Platform::GetLastError()));
    return false;
  }
  if (!atEnd && reached != position) {
    ReportLoggingError("gzWrite(%s): seek failed: requested pos=%li, returned=%li", name_.c_str(),
                       static_cast<long>(position), static_cast<long>(reached));
    return false;
  }
  // Write goes back to this offset when a write into the member fails.
  memberStart_ = reached;
  // gzclose also closes the descriptor that gzdopen was given, so the stream gets a copy and fd_
  // outlives the member.
  const int copy = DuplicateDescriptor(fd_, name_);
  if (copy < 0) return false;
  stream_ = gzdopen(copy, "w5");
  if (stream_ == nullptr) {
    if (!Platform::Close(copy)) {
      ReportLoggingError("gzWriter(%s): closing of the duplicated handle failed: %i", name_.c_str(),
                         static_cast<int>(Platform::GetLastError()));
    }
    ReportLoggingError("gzWrite(%s): failed to open zip stream", name_.c_str());
    return false;
  }
  return true;
}

void GzWriter::EndChunk() {
  if (stream_ == nullptr) return;
  int result = gzclose(stream_);
  stream_ = nullptr;
  if (result != Z_OK) {
    // gzclose answers -1 (Z_ERRNO) for a file error, and errno then holds the cause.
    if (result == -1) result = errno;
    ReportLoggingError("gzWriter(%s): gzclose failed: %i", name_.c_str(), result);
  }
}

void GzWriter::CloseFile() {
  EndChunk();
  if (fd_ == -1) return;
  if (!Platform::Close(fd_)) {
    ReportLoggingError("gzWriter(%s): _close failed: %i", name_.c_str(), static_cast<int>(Platform::GetLastError()));
  }
  fd_ = -1;
}

// A stream still open would write its buffered bytes after the cut, hence the second check. A
// negative size empties the file.
bool GzWriter::TruncateFile(std::int64_t size) {
  if (!SAFE_ASSERT(fd_ != -1) || !SAFE_ASSERT(stream_ == nullptr)) return false;
  if (size < 0) size = 0;
  if (Platform::SetFileSize(fd_, size)) return true;
  ReportLoggingError("gzWriter(%s): truncate(%li) failed: %s", name_.c_str(), static_cast<long>(size),
                     ErrorText(Platform::GetLastError()).c_str());
  return false;
}

bool GzWriter::RestartChunkAt(std::int64_t position) {
  // After a cut to 0 the end of the file is offset 0, so AT_END starts at the same place.
  return TruncateFile(position) && BeginChunk(position == 0 ? AT_END : position);
}

// Seeking to the end yields the size but also moves the file position. Flush compares the answer
// as a signed number, so a failure (-1) never counts as reaching maxSize.
std::int64_t GzWriter::GetFileSize() {
  if (!SAFE_ASSERT(fd_ != -1)) return -1;
  const std::int64_t size = Platform::Seek(fd_, 0, Platform::Crt::SEEK_FROM_END);
  if (size < 0) {
    ReportLoggingError("gzWrite(%s): seek failed: %i", name_.c_str(), static_cast<int>(Platform::GetLastError()));
  }
  return size;
}

std::int64_t GzWriter::Tell() {
  const z_off_t position = gztell(stream_);
  if (position < 0) ReportLoggingError("gzWriter(%s): gztell failed", name_.c_str());
  return position;
}

}  // namespace Logging
