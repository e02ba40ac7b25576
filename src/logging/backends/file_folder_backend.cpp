/*
 * Writes records into a folder, either to one fixed file or to one file per sub-channel, and
 * controls the scanner thread that cleans the folder up. With a fixed file, Write keeps it open
 * across records; otherwise it opens and closes the sub-channel's file for each record. Open
 * starts the scanner when a limit on age or number is set, and SetConfig, Open and Stop end it
 * through the stop event and a join. Settings that the scanner reads while they may change are
 * guarded by settingsLock_.
 */
#include <cstdio>
#include <cstring>

#include "logging/backends/file_backends.h"
#include "logging/record/local_time.h"
#include "logging/config/name_template.h"
#include "logging/record/program_info.h"
#include "logging/manager/self_diagnostics.h"
#include "logging/record/thread_wrapper.h"
#include "platform/files/file_io.h"

namespace Logging {
namespace {

constexpr std::uint32_t kNoLimit = 0xFFFFFFFF;

// A sub-channel names a file inside the folder, never a path out of it.
bool IsSafeFileName(const char* name) {
  return std::strpbrk(name, "/\\") == nullptr && std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0;
}

// "Thu Mar 07 14:05:09 2024" in local time.
std::string ActivityText(std::int64_t seconds) {
  static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const LocalTime time = ToLocalTime(seconds * 1000000000);
  char text[64];
  // The month counts from 1: March is 3, and (3 + 11) % 12 gives index 2, "Mar". The remainders
  // keep both indexes inside their tables.
  std::snprintf(text, sizeof(text), "%s %s %02i %02i:%02i:%02i %04i", kDays[time.weekday % 7],
                kMonths[(time.month + 11) % 12], time.day, time.hour, time.minute, time.second, time.year);
  return text;
}

}  // namespace

// The event is created with manual reset, because CheckFile and ScannerThread both wait on it: a
// stop noticed by the first must still be visible to the second.
FileFolderBackend::FileFolderBackend(const std::string& homeDirectory)
    : homeDirectory_(ChooseHomeDirectory(homeDirectory)), stopEvent_(Platform::CreateEvent(true, false)) {}

FileFolderBackend::~FileFolderBackend() {
  // The scanner uses this object and waits on the event, so it must have ended before the handle
  // is closed.
  Stop();
  if (stopEvent_) Platform::CloseHandle(stopEvent_);
}

// Builds one accessor for whichever numeric setting the member pointer selects. The accessor
// captures `this`, so it must not be used after the back end is gone.
PropertyAccessor FileFolderBackend::SettingAccessor(std::uint32_t FileFolderConfig::*field) {
  // The scanner reads these settings while they may be set.
  return [this, field](PropertyValue& value, bool get) {
    std::lock_guard<std::mutex> hold(settingsLock_);
    if (get) {
      value.number = config_.*field;
    } else {
      config_.*field = value.number;
    }
    return LOGGING_RC_NOERROR;
  };
}

void FileFolderBackend::RegisterProperties() {
  ClearProperties();
  AddComputedProperty("active", PropertyType::Bool, [this](PropertyValue& value, bool get) {
    if (!get) return LOGGING_RC_READ_ONLY;
    // Without a fixed file this is false, even while a sub-channel's file is open for a record.
    value.number = !config_.file.empty() && IsOpen();
    return LOGGING_RC_NOERROR;
  });
  AddComputedProperty("file", PropertyType::String, [this](PropertyValue& value, bool get) {
    if (!get) return LOGGING_RC_READ_ONLY;
    // Reports the full expanded path, not the setting as it was configured.
    value.text = GetFileName(0);
    return LOGGING_RC_NOERROR;
  });
  AddProperty({"maxSize", false, PropertyType::DWord, nullptr, SettingAccessor(&FileFolderConfig::maxSize), 0});
  AddProperty({"maxFiles", false, PropertyType::DWord, nullptr, SettingAccessor(&FileFolderConfig::maxFiles), 0});
  AddProperty({"maxAge", false, PropertyType::DWord, nullptr, SettingAccessor(&FileFolderConfig::maxAge), 0});
  AddProperty({"scanPeriod", false, PropertyType::DWord, nullptr, SettingAccessor(&FileFolderConfig::scanPeriod), 0});
  AddStoredProperty("folder", true, config_.folder);
  AddStoredProperty("prefix", true, config_.prefix);
  AddStoredProperty("extension", true, config_.extension);
  AddComputedProperty("homeDir", PropertyType::String, [this](PropertyValue& value, bool get) {
    if (!get) return LOGGING_RC_READ_ONLY;
    // Here this is the resolved log folder, not the home directory that relative names start from.
    value.text = GetResolvedFolder();
    return LOGGING_RC_NOERROR;
  });
  AddComputedProperty("count", PropertyType::DWord, [this](PropertyValue& value, bool get) {
    if (!get) return LOGGING_RC_READ_ONLY;
    value.number = fileCount_;
    return LOGGING_RC_NOERROR;
  });
  AddComputedProperty("activity", PropertyType::String, [this](PropertyValue& value, bool get) {
    if (!get) return LOGGING_RC_READ_ONLY;
    value.text = ActivityText(lastScan_);
    return LOGGING_RC_NOERROR;
  });
}

std::string FileFolderBackend::GetResolvedFolder() const {
  std::string folder = ResolveAgainstHome(homeDirectory_, ExpandNameTemplate(config_.folder, PLACEHOLDER_ALL, nullptr));
  // The separator at the end is relied on by callers, which append file names directly.
  if (folder.empty() || !IsPathSeparator(folder.back())) folder += kPathSeparator;
  return folder;
}

std::string FileFolderBackend::GetFileName(std::int32_t index) {
  if (index != 0) return {};
  return GetResolvedFolder() + ExpandNameTemplate(config_.file, PLACEHOLDER_ALL, nullptr);
}

std::int32_t FileFolderBackend::SetConfig(const char* channel, const ChannelConfig& config) {
  // The scanner must not read the configuration while it is replaced.
  StopScanner();
  return BaseBackend::SetConfig(channel, config);
}

// Does nothing without a scanner, so it may be called repeatedly. The event stays set afterwards
// until Open resets it.
void FileFolderBackend::StopScanner() {
  if (scanner_ == nullptr) return;
  Platform::SetEvent(stopEvent_);
  JoinThread(scanner_);
  scanner_ = nullptr;
}

std::int32_t FileFolderBackend::Open(const char*) {
  StopScanner();
  FileIo::Close();
  // Reset only after the old scanner has been joined, which could otherwise miss its stop, and
  // before a new one starts, which would otherwise end after its first pass.
  Platform::ResetEvent(stopEvent_);
  if (!config_.enabled) return LOGGING_RC_NOERROR;
  if (config_.folder.empty()) return LOGGING_RC_INVALID_PARAM;
  // One limit is enough to need the scanner. With both unlimited there is no thread, and a limit
  // set later through a property takes effect with the next Open.
  if (config_.maxFiles != kNoLimit || config_.maxAge != kNoLimit) scanner_ = StartThread(&ScannerThread, this);
  // The result is not checked; if the file stays closed, Write tries to open it again for the next
  // record.
  if (!config_.file.empty()) FileIo::Open(false, 0);
  return LOGGING_RC_NOERROR;
}

void FileFolderBackend::Stop() {
  StopScanner();
  FileIo::Close();
}

std::int32_t FileFolderBackend::ReadLog(std::int32_t lines, std::string& text, std::int32_t index) {
  return ReadTail(lines, text, index);
}

std::int32_t FileFolderBackend::MakeSubChannelName(const char* channel, const char* sub, std::string& name) {
  // Channel "net" and sub-channel "db" give "net#db"; a null part counts as empty.
  name = std::string(channel ? channel : "") + "#" + (sub ? sub : "");
  return LOGGING_RC_NOERROR;
}

void FileFolderBackend::Write(LogRecord& record) {
  if (!config_.file.empty()) {
    if (!IsOpen() && !FileIo::Open(false, 0)) return;
    if (record.FormatFullLine(config_.flags, MessagePrefix(), IsPrefixLiteral(), line_) > 0) {
      FileIo::Write(line_.data(), static_cast<std::uint32_t>(line_.size()));
    }
    return;
  }
  const char* sub = record.GetSubChannel();
  // Without a fixed file the sub-channel is what names the file, so a record that has none is
  // dropped. GetSubChannel has to return a string, not null.
  if (*sub == '\0') return;
  if (!IsSafeFileName(sub)) {
    ReportLoggingError("FileFolderBackend(%s): invalid sub-channel %s", config_.folder.c_str(), sub);
    return;
  }
  // Prefix "app-", sub-channel "db" and extension "log" give "app-db.log" in the folder; the dot
  // is added here and does not belong in the setting.
  std::string path = GetResolvedFolder() + config_.prefix + sub;
  if (!config_.extension.empty()) path += "." + config_.extension;
  std::uint32_t maxSize;
  {
    // The limit may be changed through its property at the same time; the copy lets the lock go
    // before any file is touched.
    std::lock_guard<std::mutex> hold(settingsLock_);
    maxSize = config_.maxSize;
  }
  Platform::FileAttributeData data;
  // A file that reached the limit is emptied and starts again.
  const bool append = maxSize == kNoLimit || !Platform::GetFileAttributesEx(path, data) || data.size < maxSize;
  if (!FileIo::Open(append, 0, &path)) return;
  if (record.FormatFullLine(config_.flags, MessagePrefix(), IsPrefixLiteral(), line_) > 0) {
    FileIo::Write(line_.data(), static_cast<std::uint32_t>(line_.size()));
  }
  // The next record may belong to another sub-channel, and this object holds just one file at a
  // time.
  FileIo::Close();
}

}  // namespace Logging
