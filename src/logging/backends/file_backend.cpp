/*
 * Keeps one log file open across records and rotates it into a single backup. Write opens the file
 * if needed, writes the formatted line and then checks size and day; Rotate closes the file,
 * renames it and opens a new one. The functions that choose the home directory and resolve names
 * against it also serve the folder back end.
 */
#include <cstring>

#include "logging/backends/file_backends.h"
#include "logging/record/local_time.h"
#include "logging/config/name_template.h"
#include "logging/config/names.h"
#include "logging/record/program_info.h"
#include "logging/manager/self_diagnostics.h"
#include "platform/files/file_io.h"
#include "platform/system/last_error.h"

namespace Logging {
namespace {

constexpr std::uint32_t kNoLimit = 0xFFFFFFFF;
constexpr const char* kBackupSuffix = ".bak";

}  // namespace

std::string ResolveAgainstHome(const std::string& home, const std::string& name) {
  const bool absolute = (name.size() > 1 && name[1] == ':') || (!name.empty() && IsPathSeparator(name[0]));
  if (absolute) return name;
  if (!home.empty() && IsPathSeparator(home.back())) return home + name;
  return home + kPathSeparator + name;
}

std::string ChooseHomeDirectory(const std::string& managerHome) {
  return managerHome.empty() ? GetProgramFolder() : managerHome;
}

bool ParseLogFileProperty(const char* name, std::uint32_t& index) {
  constexpr const char* kPrefix = "log-file-";
  const std::size_t length = std::strlen(kPrefix);
  if (name == nullptr || std::strncmp(name, kPrefix, length) != 0) return false;
  // For "log-file-1" the remaining "1" goes to ParseNumber, which also decides whether the name is
  // accepted.
  return ParseNumber(name + length, index);
}

FileBackend::FileBackend(const std::string& homeDirectory) : homeDirectory_(ChooseHomeDirectory(homeDirectory)) {}

void FileBackend::RegisterProperties() {
  ClearProperties();
  AddStoredProperty("append", false, config_.append);
  AddComputedProperty("active", PropertyType::Bool, [this](PropertyValue& value, bool get) {
    if (!get) return LOGGING_RC_READ_ONLY;
    value.number = IsOpen() ? 1 : 0;
    return LOGGING_RC_NOERROR;
  });
  AddStoredProperty("oneday", true, config_.oneday);
  AddStoredProperty("maxSize", false, config_.maxSize);
  AddStoredProperty("file", true, config_.file);
  AddStoredProperty("homeDir", true, homeDirectory_);
  // The file and its backup, matching the indexes 0 and 1 that GetProperty accepts.
  AddConstantProperty("number-of-logs", 2);
}

std::string FileBackend::GetFileName(std::int32_t index) {
  if (index > 1) return {};
  return ResolveAgainstHome(homeDirectory_, ExpandNameTemplate(config_.file, PLACEHOLDER_ALL, nullptr));
}

std::int32_t FileBackend::Open(const char* channel) {
  FileIo::Close();
  // An empty setting becomes the channel's name with ".log", or just ".log" for a null channel,
  // and stays in the configuration for later calls of GetFileName.
  if (config_.file.empty()) config_.file = std::string(channel ? channel : "") + ".log";
  // A failure leaves the file closed; the next write tries again.
  if (config_.enabled) FileIo::Open(config_.append, 0);
  return LOGGING_RC_NOERROR;
}

std::int32_t FileBackend::ReadLog(std::int32_t lines, std::string& text, std::int32_t index) {
  return ReadTail(lines, text, index);
}

std::int32_t FileBackend::GetProperty(const char* name, std::string& value) {
  std::uint32_t index = 0;
  if (!ParseLogFileProperty(name, index)) return Backend::GetProperty(name, value);
  if (index > 1) return LOGGING_RC_NO_SUCH_PROPERTY;
  // GetFileName returns the same name for 0 and 1, so the backup's suffix is added here.
  value = GetFileName(0) + (index == 1 ? kBackupSuffix : "");
  return LOGGING_RC_NOERROR;
}

void FileBackend::Write(LogRecord& record) {
  if (!IsOpen() && !FileIo::Open(config_.append, 0)) return;
  if (record.FormatFullLine(config_.flags, MessagePrefix(), IsPrefixLiteral(), line_) > 0) {
    FileIo::Write(line_.data(), static_cast<std::uint32_t>(line_.size()));
  }
  // Checked after the write, so the record that crosses the limit still goes into the file that
  // becomes the backup. With maxSize 1000 and 950 bytes in the file, a record of 100 makes 1050
  // and causes a rotation; exactly 1000 would not.
  const bool tooLarge = config_.maxSize != kNoLimit && GetEndOfFile() > static_cast<std::int64_t>(config_.maxSize);
  if (tooLarge || (config_.oneday && !IsLocalToday(GetOpenedModificationTime()))) Rotate();
}

void FileBackend::Rotate() {
  // Closed first, so that the rename does not meet this object's own open handle.
  FileIo::Close();
  const std::string name = GetFileName(0);
  const std::string backup = name + kBackupSuffix;
  // The old backup has to go to free its name for the rename. That there is none is normal on the
  // first rotation and is not reported.
  if (!Platform::DeleteFile(backup) && !IsNotFoundError(Platform::GetLastError())) {
    ReportLoggingError("FileBackend: unable to remove %s. error %i", backup.c_str(),
                       static_cast<int>(Platform::GetLastError()));
  }
  if (!Platform::MoveFile(name, backup) && !IsNotFoundError(Platform::GetLastError())) {
    ReportLoggingError("FileBackend: unable to rename %s to %s. error %i", name.c_str(), backup.c_str(),
                       static_cast<int>(Platform::GetLastError()));
    // The current log stays; a later write tries the rotation again.
    FileIo::Open(true, 0);
    return;
  }
  // Reached after a successful rename, or when there was no log to rename; append is off, so the
  // log starts empty.
  FileIo::Open(false, 0);
}

}  // namespace Logging
