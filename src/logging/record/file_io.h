#pragma once

// The file layer under every log file: opens with a retry window, never
// writes through a symbolic link, appends records at the end, reads a log's
// tail back and enumerates log folders. Every failure is reported through the
// self-diagnostics, never into the failing log itself.

#include <cstdint>
#include <string>

namespace Logging {

class FileIo {
 public:
  FileIo() = default;
  virtual ~FileIo();
  FileIo(const FileIo&) = delete;
  FileIo& operator=(const FileIo&) = delete;

  // The full path of the owner's file number `index`, 0 being the one written.
  virtual std::string GetFileName(std::int32_t index) = 0;

  // Opens the path (GetFileName(0) when null) for reading and writing,
  // created when missing, emptied unless `append`, not inherited, denying
  // other writers. Retries every millisecond until `timeoutMs` has passed
  // (0: one attempt); a failure is reported and answers false.
  bool Open(bool append, std::uint32_t timeoutMs, const std::string* path = nullptr);
  void Close();
  // Appends the bytes at the end of the file in one system call.
  void Write(const void* data, std::uint32_t length);
  // The last `lines` lines (one more than asked, as pieces of at most 4095
  // characters) of file number `index`, line ends read as LF; the whole file
  // for a count of 0, a negative count or one beyond the lines there are.
  // LOGGING_RC_NO_ACCESS when the file cannot be opened.
  std::int32_t ReadTail(std::int32_t lines, std::string& text, std::int32_t index);

  bool IsOpen() const noexcept { return fd_ != -1; }
  // The end of the file after the last Write.
  std::int64_t GetEndOfFile() const noexcept { return endOfFile_; }
  // The file's last modification as read right after opening (seconds since
  // 1970), or the time of opening when it could not be read.
  std::int64_t GetOpenedModificationTime() const noexcept { return modificationTime_; }

 protected:
  // For owners that position or repeat their own writes.
  int GetDescriptor() const noexcept { return fd_; }

 private:
  int fd_ = -1;
  std::int64_t modificationTime_ = 0;
  std::int64_t endOfFile_ = 0;
};

// Opens with the given C runtime flags (platform/files/file_io.h), not inherited,
// denying other writers, after RemoveSymbolicLinks; -1 when that or the open
// fails.
int OpenLogFile(const std::string& path, int openFlags, int permission);
// Removes a symbolic link at the path or at its folder (the folder is made
// anew as a real one); false when that fails.
bool RemoveSymbolicLinks(const std::string& path);
// A second descriptor of the same open file; -1 (reported) on failure.
int DuplicateDescriptor(int fd, const std::string& name);
// The last modification (seconds since 1970); the current time when it
// cannot be read.
std::int64_t GetModificationTime(int fd);
// The text before the last '/' or '\'; empty when there is neither.
std::string GetDirectoryPart(const std::string& path);

// Called for each file found: full path, file name, last write as a local
// file time (100 ns units since 1601), context. False stops the enumeration.
using FileEnumerationCallback = bool (*)(const std::string& path, const std::string& name,
                                         std::int64_t localFileTime, void* context);
// The files (not folders) of the folder named prefix*.extension (prefix and
// extension left out when null).
void EnumerateFiles(const std::string& folder, const char* prefix, const char* extension,
                    FileEnumerationCallback callback, void* context);

// Whether a Win32 error says that the file or its folder is missing.
bool IsNotFoundError(std::uint32_t error);

// The local file time of an instant in nanoseconds since 1970 UTC.
std::int64_t ToLocalFileTime(std::int64_t utcNs);

}  // namespace Logging
