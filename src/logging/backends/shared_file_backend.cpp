/*
 * Writes records to a log that several processes may share, by opening and closing the file around
 * each one. Write formats the line, writes it, measures the file while it is still open, and calls
 * Rotate only after closing it. Rotation keeps one backup, named like the log with ".bak" added.
 * Both names come from GetFileName, which also answers the log-file properties.
 */
#include "logging/backends/file_backends.h"
#include "logging/record/local_time.h"
#include "logging/config/name_template.h"
#include "logging/manager/self_diagnostics.h"
#include "platform/files/file_io.h"
#include "platform/system/last_error.h"

namespace Logging {
namespace {

// As maxSize this switches the size check off: Write then takes the size as 0, which is not above
// the limit.
constexpr std::uint32_t kNoLimit = 0xFFFFFFFF;

}  // namespace

SharedFileBackend::SharedFileBackend(const std::string& homeDirectory)
    : homeDirectory_(ChooseHomeDirectory(homeDirectory)) {}

void SharedFileBackend::RegisterProperties() {
  ClearProperties();
  AddStoredProperty("maxSize", false, config_.maxSize);
  AddStoredProperty("timeout", false, config_.timeout);
  AddStoredProperty("file", true, config_.file);
  AddStoredProperty("homeDir", true, homeDirectory_);
  AddStoredProperty("oneday", true, config_.oneday);
  // The log and its backup, the indexes 0 and 1 that GetFileName knows.
  AddConstantProperty("number-of-logs", 2);
}

// Expands the name template anew at each call. An index above 1 gives an empty name.
std::string SharedFileBackend::GetFileName(std::int32_t index) {
  if (index > 1) return {};
  const std::string name = ResolveAgainstHome(homeDirectory_, ExpandNameTemplate(config_.file, PLACEHOLDER_ALL, nullptr));
  return index == 1 ? name + ".bak" : name;
}

// Only settles the name; the file itself is opened by Write. A null channel gives ".log".
std::int32_t SharedFileBackend::Open(const char* channel) {
  if (config_.file.empty()) config_.file = std::string(channel ? channel : "") + ".log";
  return LOGGING_RC_NOERROR;
}

std::int32_t SharedFileBackend::ReadLog(std::int32_t lines, std::string& text, std::int32_t index) {
  return ReadTail(lines, text, index);
}

std::int32_t SharedFileBackend::GetProperty(const char* name, std::string& value) {
  std::uint32_t index = 0;
  if (!ParseLogFileProperty(name, index)) return Backend::GetProperty(name, value);
  // Checked while still unsigned, so a huge index cannot turn negative in the cast below and pass
  // for a valid one.
  if (index > 1) return LOGGING_RC_NO_SUCH_PROPERTY;
  value = GetFileName(static_cast<std::int32_t>(index));
  return LOGGING_RC_NOERROR;
}

void SharedFileBackend::Write(LogRecord& record) {
  if (record.FormatFullLine(config_.flags, MessagePrefix(), IsPrefixLiteral(), line_) == 0) return;
  // The file is held only while this record is written; the other writers
  // wait for it up to the time-out.
  if (!FileIo::Open(true, config_.timeout)) return;
  FileIo::Write(line_.data(), static_cast<std::uint32_t>(line_.size()));
  // Taken before the close and after the write, so it counts this record. With maxSize 1000, a
  // file of 1000 bytes stays and one of 1001 is rotated.
  const std::int64_t size = config_.maxSize != kNoLimit ? GetEndOfFile() : 0;
  FileIo::Close();
  const bool otherDay =
      config_.oneday && !IsLocalToday(GetOpenedModificationTime());
  if (otherDay || size > static_cast<std::int64_t>(config_.maxSize)) Rotate();
}

void SharedFileBackend::Rotate() {
  const std::string name = GetFileName(0);
  const std::string backup = GetFileName(1);
  // The old backup must make room for the new one. A file that does not exist is no error, and a
  // failed removal is reported but does not stop the attempt to rename.
  if (!Platform::DeleteFile(backup) && !IsNotFoundError(Platform::GetLastError())) {
    ReportLoggingError("SharedFileBackend: unable to remove %s. error %i", backup.c_str(),
                       static_cast<int>(Platform::GetLastError()));
  }
  // A failed rename keeps the log, to be rotated at a later write; a renamed
  // one leaves the name free for the next writer of any process.
  if (!Platform::MoveFile(name, backup) && !IsNotFoundError(Platform::GetLastError())) {
    ReportLoggingError("SharedFileBackend: unable to rename %s to %s. error %i", name.c_str(), backup.c_str(),
                       static_cast<int>(Platform::GetLastError()));
  }
}

}  // namespace Logging
