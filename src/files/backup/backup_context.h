#pragma once

// The state one backup or restore shares with its steps: the caller's
// callback, the running total of bytes and the path its errors report.

#include "core/error/error.h"
#include "files/backup/backup_model.h"
#include "files/backup/stream_chunker.h"

#include <cstdint>

class BackupContext : public ChunkNTBackupStreamCallback {
 public:
  BackupContext(backup_callback* callback, const wchar_t* path, bool isBackup)
      : callback(callback), path(path), isBackup(isBackup) {}

  // Without a callback, true. Canceled: false, total unchanged.
  bool ReportProgress(std::uint64_t bytes) override;
  // Canceled: false; else the total grows by n and is reported.
  bool Report(std::uint64_t n) { return ReportProgress(n); }

  // The backup (0x40019) or restore (0x4001A) error with "Path" and "Hints",
  // the cause behind it.
  Common::Error ProcessError(Common::ErrorLocation location, const Common::Error& cause, std::uint64_t hints) const;
  // Whether to write without security after `error`: 2 (skip) without a
  // callback, else the callback's answer to 0x40023.
  int AskForSecurityWriting(const Common::Error& error);
  // Whether to drop an alternate stream the target cannot take.
  int ProcessAlternateStreamError();
  // The callback's answer to `error` about the path; 0 without a callback.
  int Ask(const Common::Error& error) const;
  // Whether the callback canceled (false without one).
  bool IsCanceled() const { return callback != nullptr && callback->IsCanceled(); }

  backup_callback* callback;
  std::uint64_t total = 0;
  const wchar_t* path;
  bool isBackup;
};

// The error of a failed system call from the thread's last Windows error,
// with "path" when one is given. An error without a file-layer code takes
// `fallbackCode`, so no failure turns into the empty error.
Common::Error CallError(Common::ErrorLocation location, const char* call, const wchar_t* path,
                        std::uint32_t fallbackCode);

// Enables one privilege in the thread's token (else the process token);
// errors 0x40014 with the failed call.
Common::Error EnablePrivilege(const char* name);
// Enabled once per process.
Common::Error EnableBackupPrivilege();
Common::Error EnableRestorePrivilege();
Common::Error EnableSecurityPrivilege();
// Opens the raw encrypted interface once per process, as the system wants
// before the first backup or restore; the outcome does not matter.
void OpenRawEncryptedInterfaceOnce();
