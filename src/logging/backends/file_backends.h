#pragma once

// Back ends that write records into files. Relative file names are resolved
// against the home directory (the program's folder unless the manager names
// one). All three write under their lock (OF_SERIALIZE).

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "logging/backends/backend.h"
#include "logging/config/config_classes.h"
#include "logging/record/file_io.h"
#include "platform/threading/event.h"

namespace Logging {

struct ThreadRecord;

// One log file held open, rotated into one backup (its name with ".bak") by
// size or by calendar day.
class FileBackend : public BaseBackend<FileConfig, OF_SERIALIZE>, public FileIo {
 public:
  explicit FileBackend(const std::string& homeDirectory);

  void Write(LogRecord& record) override;
  void RegisterProperties() override;
  std::int32_t Open(const char* channel) override;
  std::int32_t ReadLog(std::int32_t lines, std::string& text, std::int32_t index) override;
  std::int32_t GetProperty(const char* name, std::string& value) override;
  // The configured file (index 0 and 1 alike); empty beyond 1.
  std::string GetFileName(std::int32_t index) override;

 private:
  void Rotate();

  std::string homeDirectory_;
  std::string line_;
};

// One log file that several processes write: opened for every record,
// waiting up to the configured time-out for the other writers.
class SharedFileBackend : public BaseBackend<SharedFileConfig, OF_SERIALIZE>, public FileIo {
 public:
  explicit SharedFileBackend(const std::string& homeDirectory);

  void Write(LogRecord& record) override;
  void RegisterProperties() override;
  std::int32_t Open(const char* channel) override;
  std::int32_t ReadLog(std::int32_t lines, std::string& text, std::int32_t index) override;
  std::int32_t GetProperty(const char* name, std::string& value) override;
  // The file, its backup (index 1); empty beyond.
  std::string GetFileName(std::int32_t index) override;

 private:
  void Rotate();

  std::string homeDirectory_;
  std::string line_;
};

// A folder of log files: one fixed file, or one file per sub-channel, with a
// scanner thread that deletes files by age and keeps at most a number.
class FileFolderBackend : public BaseBackend<FileFolderConfig, OF_SERIALIZE>, public FileIo {
 public:
  explicit FileFolderBackend(const std::string& homeDirectory);
  ~FileFolderBackend() override;

  void Write(LogRecord& record) override;
  void RegisterProperties() override;
  std::int32_t SetConfig(const char* channel, const ChannelConfig& config) override;
  std::int32_t Open(const char* channel) override;
  void Stop() override;
  std::int32_t ReadLog(std::int32_t lines, std::string& text, std::int32_t index) override;
  std::int32_t MakeSubChannelName(const char* channel, const char* sub, std::string& name) override;
  // The folder and the expanded file setting for index 0; empty otherwise.
  std::string GetFileName(std::int32_t index) override;

  // One clean-up pass: deletes files older than maxAge hours and, beyond
  // maxFiles, the oldest of the others.
  void ScanFolder();
  // The per-file step of the pass (times are local file times).
  bool CheckFile(const std::string& path, const std::string& name, std::int64_t time, std::int64_t now);
  // The folder setting resolved against the home directory, with a separator.
  std::string GetResolvedFolder() const;
  std::uint32_t GetFileCount() const noexcept { return fileCount_; }

 private:
  struct OldFile {
    std::int64_t time;
    std::string name;
  };
  // What the scanner reads, taken under settingsLock_.
  struct Retention {
    std::uint32_t maxFiles;
    std::uint32_t maxAge;
    std::uint32_t scanPeriod;
  };

  static void ScannerThread(void* self);
  // Older files first.
  static bool CompareFileTimes(const OldFile& a, const OldFile& b);
  void StopScanner();
  Retention GetRetention();
  void Trim(std::vector<OldFile>& files, std::uint32_t maxFiles);
  PropertyAccessor SettingAccessor(std::uint32_t FileFolderConfig::*field);

  std::string homeDirectory_;
  std::string line_;
  std::mutex settingsLock_;
  ThreadRecord* scanner_ = nullptr;
  Platform::HANDLE stopEvent_;
  std::atomic<std::uint32_t> fileCount_{0};
  std::atomic<std::int64_t> lastScan_{0};
  std::vector<OldFile> oldFiles_;
};

// `name` resolved against `home` unless it is absolute ("X:", '/' or '\').
std::string ResolveAgainstHome(const std::string& home, const std::string& name);
// The home directory given by the manager, else the program's folder.
std::string ChooseHomeDirectory(const std::string& managerHome);
// Whether the property name is "log-file-" and a number; the number in `index`.
bool ParseLogFileProperty(const char* name, std::uint32_t& index);

}  // namespace Logging
