/*
 * Gives backup and restore steps their shared services: counting progress, asking the caller how
 * to go on after a failure, and building errors with the path attached. Every question has a
 * default for when there is no callback, cancel for general errors and skip for security and
 * alternate streams. The privilege functions work on the thread's token when it has one, else on
 * the process token. Two process-wide flags spare repeated setup.
 */
#include "files/backup/backup_context.h"

#include "core/error/error_kind.h"
#include "core/fileobj/file_object_errors.h"
#include "files/paths/path_errors.h"
#include "platform/files/raw_encrypted_file.h"
#include "core/strings/text_conversion.h"
#include "platform/security/token.h"

#include <atomic>

namespace {

constexpr Common::ErrorKind kBackupErrorKind{false, "WN", "Path,Hints,$module"};

constexpr std::uint32_t kCantOpenAnonymous = 1347;

std::atomic<bool> backupPrivilegeEnabled{false};
std::atomic<bool> rawInterfaceOpened{false};

Common::Error PrivilegeError(Common::ErrorLocation location, const char* call) {
  return MakeWin32FileError(location, call, FileError::kAccessDenied, FileError::GetText(FileError::kAccessDenied));
}

}  // namespace

bool BackupContext::ReportProgress(std::uint64_t bytes) {
  if (callback == nullptr) return true;
  // Checked before adding, so the total does not count bytes reported after a cancel.
  if (callback->IsCanceled()) return false;
  total += bytes;
  callback->SetProgress(total);
  return true;
}

Common::Error BackupContext::ProcessError(Common::ErrorLocation location, const Common::Error& cause,
                                          std::uint64_t hints) const {
  Common::Error error = kBackupErrorKind.Make(
      location, isBackup ? FileError::kBackupFailed : FileError::kRecoveryFailed, {path, hints});
  // The cause is attached only if the error really carries one of the two expected codes; an error
  // with another code is returned as it is.
  if (error.GetCode() == FileError::kBackupFailed || error.GetCode() == FileError::kRecoveryFailed) {
    error.SetCause(cause);
  }
  return error;
}

int BackupContext::Ask(const Common::Error& error) const {
  return callback != nullptr ? callback->Ask(error, path) : Backup::kAnswerCancel;
}

int BackupContext::AskForSecurityWriting(const Common::Error& error) {
  if (callback == nullptr) return Backup::kAnswerSkip;
  // Both privileges are enabled before the question, so a retry can run with them. If enabling one
  // fails, that failure becomes the question's cause in place of the original error, and the
  // second is not tried after the first fails.
  Common::Error cause = EnableRestorePrivilege();
  if (!cause.IsSet()) cause = EnableSecurityPrivilege();
  if (!cause.IsSet()) cause = error;
  Common::Error question = FileError::Make(COMMON_ERROR_LOCATION, FileError::kSecurityErrorOpeningForWrite);
  question.SetCause(cause);
  return callback->Ask(question, path);
}

int BackupContext::ProcessAlternateStreamError() {
  if (callback == nullptr) return Backup::kAnswerSkip;
  return callback->Ask(FileError::Make(COMMON_ERROR_LOCATION, FileError::kAlternateStreamNotSupported), path);
}

// Call it right after the failed system call, since another call in between could replace the
// thread's last error.
Common::Error CallError(Common::ErrorLocation location, const char* call, const wchar_t* path,
                        std::uint32_t fallbackCode) {
  const wchar_t* text = FileError::GetText(fallbackCode);
  return path != nullptr ? MakeWin32PathError(location, call, path, fallbackCode, text)
                         : MakeWin32FileError(location, call, fallbackCode, text);
}

Common::Error EnablePrivilege(const char* name) {
  Platform::TokenRef token = Platform::OpenThreadToken();
  if (!token) {
    const std::uint32_t error = Platform::GetLastError();
    // These two codes mean that the thread has no token that can be opened, so the process token
    // serves instead. Any other failure is reported.
    if (error != Platform::Win32::ERROR_NO_TOKEN && error != kCantOpenAnonymous) {
      return PrivilegeError(COMMON_ERROR_LOCATION, "OpenThreadToken");
    }
    token = Platform::OpenProcessToken();
    if (!token) return PrivilegeError(COMMON_ERROR_LOCATION, "OpenProcessToken");
  }
  std::uint64_t luid = 0;
  if (!Platform::LookupPrivilegeValue(Core::ConvertFromUtf8(name), luid)) {
    return PrivilegeError(COMMON_ERROR_LOCATION, "LookupPrivilegeValue");
  }
  // The call can succeed without enabling anything when the token does not hold the privilege;
  // only the last error reveals that.
  if (!Platform::AdjustTokenPrivileges(token, luid, Platform::Win32::SE_PRIVILEGE_ENABLED) ||
      Platform::GetLastError() == Platform::Win32::ERROR_NOT_ALL_ASSIGNED) {
    return PrivilegeError(COMMON_ERROR_LOCATION, "AdjustTokenPrivileges");
  }
  return {};
}

Common::Error EnableBackupPrivilege() {
  if (backupPrivilegeEnabled) return {};
  Common::Error error = EnablePrivilege("SeBackupPrivilege");
  // Remembered only on success, so a failed attempt is made again next time.
  if (!error.IsSet()) backupPrivilegeEnabled = true;
  return error;
}

Common::Error EnableRestorePrivilege() { return EnablePrivilege("SeRestorePrivilege"); }

Common::Error EnableSecurityPrivilege() { return EnablePrivilege("SeSecurityPrivilege"); }

void OpenRawEncryptedInterfaceOnce() {
  // The exchange sets the flag and reads its old value in one step, so only one thread gets past
  // it.
  if (rawInterfaceOpened.exchange(true)) return;
  void* context = nullptr;
  // Zero is success, and only then is there a context to close.
  if (Platform::OpenEncryptedFileRawW(L"", 0, &context) == 0) Platform::CloseEncryptedFileRaw(context);
}
