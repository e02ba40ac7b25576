/*
 * Moves backup streams between chunks and entries in buffers of 65536 bytes. DoBackupWrite reads a
 * chunk and feeds BackupWrite, putting certain failures to the user through the context;
 * DoBackupRead goes the other way and hands its buffers to a stream object. IsSameAsBackupStream
 * gives DoBackupRead a BackupStreamsComparator as that stream, whose kCanceled error ends the
 * reading early and is then told apart from real failures. Both loops carry a context pointer from
 * call to call and must end with an abort call that releases it.
 */
#include "files/backup/restore_streams.h"

#include "core/error/safe_assert.h"
#include "core/fileobj/file_object_errors.h"
#include "platform/files/backup_stream.h"
#include "platform/files/file_handle.h"

#include <cstring>
#include <vector>

namespace {

namespace Win32 = Platform::Win32;

constexpr std::uint32_t kBufferSize = 65536;
constexpr std::uint32_t kRpcUnknownInterface = 1717;
constexpr std::uint32_t kInvalidFunction = 1;

Common::Error CanceledBy(Common::ErrorLocation location, const Common::Error& cause) {
  Common::Error canceled = FileError::Make(location, FileError::kCanceled);
  if (cause.IsSet()) canceled.SetCause(cause);
  return canceled;
}

// Matches the long form with UNC in capitals; a path such as \\server\share does not count.
bool IsUncPath(const wchar_t* path) { return std::wcsncmp(path, L"\\\\?\\UNC\\", 8) == 0; }

// An error that is neither success nor a cancel (the comparator's way of
// stopping) at its top or as its cause.
bool IsGenuine(const Common::Error& error) {
  return error.GetCode() != 0 && error.GetCode() != FileError::kCanceled &&
         error.GetCause().GetCode() != FileError::kCanceled;
}

}  // namespace

void BackupStreamsComparator::Write(std::unique_ptr<raw_data> buffer) {
  const std::uint64_t length = buffer->size;
  // DoBackupRead passes an empty buffer when the entry's stream ends exactly with a full one; it
  // must not be counted or compared.
  if (length == 0) return;
  std::unique_ptr<raw_data> fresh;
  raw_data* comparison = nullptr;
  if (count == 0) {
    kept_ = Create(length);
    comparison = kept_.get();
  } else {
    fresh = Create(length);
    comparison = fresh.get();
  }
  ++count;
  std::size_t m = 0;
  chunk_.Read(comparison->data(), length, m);
  comparison->size = m;
  // A chunk that ends early counts as a difference too. Its own error is taken off it, and
  // kCanceled on this object is what makes DoBackupRead stop.
  if (chunk_.HasError() || m != length || std::memcmp(comparison->data(), buffer->data(), length) != 0) {
    chunk_.TakeLastError();
    equal = false;
    SetLastError(FileError::Make(COMMON_ERROR_LOCATION, FileError::kCanceled));
  }
}

// The inner loop repeats one buffer for as long as the answer is retry; the outer loop goes on to
// the next. An error in result ends both, while stop ends the writing without an error.
Common::Error DoBackupWrite(const wchar_t* path, Platform::HANDLE file, si_file& chunk, BackupContext& context,
                            bool processSecurity, const SubstituteToken& token) {
  std::vector<std::uint8_t> buffer(kBufferSize);
  void* backupContext = nullptr;
  Common::Error result;
  bool writtenBefore = false;
  bool stop = false;
  while (true) {
    std::size_t n = 0;
    chunk.Read(buffer.data(), kBufferSize, n);
    if (chunk.HasError()) {
      Common::Error error = chunk.TakeLastError();
      // A chunk of exactly 131072 bytes fills the buffer twice, so a third read is needed to find
      // the end, and kEndOfFile is then no failure.
      if (error.GetCode() == FileError::kEndOfFile) break;
      result = context.ProcessError(COMMON_ERROR_LOCATION, error, 1);
      break;
    }
    bool again = true;
    while (again) {
      again = false;
      TokenSubstitutionExecutor scope;
      Common::Error outcome;
      if (token) BeginTokenSubstitution(scope, token, outcome);
      if (outcome.IsSet()) {
        result = outcome;
        break;
      }
      std::uint32_t written = 0;
      if (Platform::BackupWrite(file, buffer.data(), static_cast<std::uint32_t>(n), &written, false,
                                processSecurity, &backupContext)) {
        if (written != 0) writtenBefore = true;
        break;
      }
      // Read straight after the failed call, before another call can overwrite it.
      const std::uint32_t e = Platform::GetLastError();
      const Common::Error err = context.ProcessError(
          COMMON_ERROR_LOCATION, CallError(COMMON_ERROR_LOCATION, "BackupWrite", path, FileError::kWriteFailed), 1);
      // Stays -1 when nobody is asked, so the buffer is not tried again.
      int answer = -1;
      if (e == Win32::ERROR_DISK_FULL) {
        answer = context.Ask(err);
        if (answer == Backup::kAnswerCancel) result = CanceledBy(COMMON_ERROR_LOCATION, err);
        if (answer == Backup::kAnswerSkip) stop = true;
      } else if ((e == Win32::ERROR_ACCESS_DENIED || e == Win32::ERROR_INVALID_OWNER) && processSecurity) {
        if (!IsUncPath(path)) {
          result = err;
        } else {
          answer = context.AskForSecurityWriting(err);
          if (answer == Backup::kAnswerCancel) result = CanceledBy(COMMON_ERROR_LOCATION, err);
          if (answer == Backup::kAnswerSkip) {
            // Skip means going on without security here: the same buffer is tried again, and the
            // later ones are written without it as well.
            processSecurity = false;
            answer = Backup::kAnswerRetry;
          }
        }
      } else if (e == Win32::ERROR_PATH_NOT_FOUND && writtenBefore) {
        // The path went missing after earlier writes had succeeded, so this is treated as trouble
        // with an alternate stream. Skip keeps what was written and reports no error.
        answer = context.ProcessAlternateStreamError();
        if (answer == Backup::kAnswerCancel) result = CanceledBy(COMMON_ERROR_LOCATION, err);
        if (answer == Backup::kAnswerSkip) stop = true;
      } else {
        result = err;
      }
      again = answer == Backup::kAnswerRetry && !result.IsSet();
    }
    if (context.callback != nullptr) {
      if (context.callback->IsCanceled()) {
        // An error already found becomes the cause of the cancel instead of being lost.
        result = CanceledBy(COMMON_ERROR_LOCATION, result);
      } else {
        context.total += n;
        context.callback->SetProgress(context.total);
      }
    }
    if (result.IsSet() || stop || n < kBufferSize) break;
  }
  // The abort call frees what BackupWrite keeps behind the pointer, which is still null if no call
  // set it. Its own failure is reported when there is no error yet or just a cancel; a real
  // earlier error is kept.
  if (backupContext != nullptr &&
      !Platform::BackupWrite(file, buffer.data(), 0, nullptr, true, false, &backupContext) &&
      (!result.IsSet() || result.GetCode() == FileError::kCanceled)) {
    result = context.ProcessError(
        COMMON_ERROR_LOCATION, CallError(COMMON_ERROR_LOCATION, "BackupWrite", path, FileError::kWriteFailed), 1);
  }
  return result;
}

// The stream creates each buffer and gets it back through Write, so a buffer must not be touched
// after that.
Common::Error DoBackupRead(Platform::HANDLE file, file_backup_stream& stream, BackupContext& context,
                           bool processSecurity) {
  void* backupContext = nullptr;
  bool lastFull = false;
  Common::Error result;
  while (true) {
    std::unique_ptr<raw_data> buffer = stream.Create(kBufferSize);
    std::uint32_t read = 0;
    if (!Platform::BackupRead(file, buffer->data(), static_cast<std::uint32_t>(buffer->size), &read, false,
                              processSecurity, &backupContext)) {
      const std::uint32_t e = Platform::GetLastError();
      if (e == 0 && read == 0) break;
      // A failed call that still delivered bytes is used when the code is 0 or
      // ERROR_NOT_SUPPORTED. ERROR_NOT_SUPPORTED without bytes is taken as the end if the buffer
      // before it was full, and as a failure otherwise.
      const bool goOn = (e == 0 || e == Win32::ERROR_NOT_SUPPORTED) && read != 0;
      if (!goOn && !(e == Win32::ERROR_NOT_SUPPORTED && lastFull)) {
        result = context.ProcessError(
            COMMON_ERROR_LOCATION, CallError(COMMON_ERROR_LOCATION, "BackupRead", nullptr, FileError::kReadFailed), 1);
        break;
      }
      if (!goOn) break;
    }
    // A buffer that is not full marks the end: 70000 bytes arrive as 65536 and 4464, and no third
    // read follows.
    lastFull = read == buffer->size;
    if (context.callback != nullptr) {
      if (context.callback->IsCanceled()) {
        result = FileError::Make(COMMON_ERROR_LOCATION, FileError::kCanceled);
        break;
      }
      context.total += read;
      context.callback->SetProgress(context.total);
    }
    buffer->size = read;
    stream.Write(std::move(buffer));
    if (stream.HasError()) {
      result = context.ProcessError(COMMON_ERROR_LOCATION, stream.TakeLastError(), 1);
      break;
    }
    if (!lastFull) break;
  }
  // Unlike in DoBackupWrite, a cancel found earlier is kept here even if the abort call fails.
  if (backupContext != nullptr && !Platform::BackupRead(file, nullptr, 0, nullptr, true, false, &backupContext) &&
      !result.IsSet()) {
    result = context.ProcessError(
        COMMON_ERROR_LOCATION, CallError(COMMON_ERROR_LOCATION, "BackupRead", nullptr, FileError::kReadFailed), 1);
  }
  return result;
}

Common::Error StartCompression(FileHandle& target, bool compressed) {
  const std::uint16_t format = compressed ? 1 : 0;
  if (Platform::DeviceIoControl(target.Get(), Win32::FSCTL_SET_COMPRESSION, &format, sizeof format, nullptr, 0,
                                nullptr)) {
    return {};
  }
  const std::uint32_t e = Platform::GetLastError();
  // These codes mean that the volume cannot do it, so the restore goes on with the file as it is.
  if (e == kInvalidFunction || e == Win32::ERROR_NOT_SUPPORTED || e == kRpcUnknownInterface) return {};
  return CallError(COMMON_ERROR_LOCATION, "FSCTL_SET_COMPRESSION", nullptr, FileError::kRecoveryFailed);
}

bool IsSameAsBackupStream(si_file& chunk, const wchar_t* path, const SubstituteToken& token) {
  FileHandle handle(path, Win32::GENERIC_READ, Win32::OPEN_EXISTING,
                    Win32::FILE_FLAG_BACKUP_SEMANTICS | Win32::FILE_FLAG_OPEN_REPARSE_POINT, Win32::FILE_SHARE_READ,
                    token);
  if (!handle.IsValid()) return false;
  BackupStreamsComparator comparator(chunk);
  // Without a callback the comparison reports no progress and cannot be canceled by the user.
  BackupContext context(nullptr, path, true);
  if (IsGenuine(DoBackupRead(handle.Get(), comparator, context, true))) return false;
  if (comparator.equal) return true;
  if (comparator.count != 1) return false;
  // One buffer that differed may be the security the target holds
  // differently: compare once more without it.
  comparator.count = 0;
  comparator.equal = true;
  comparator.TakeLastError();
  if (IsGenuine(DoBackupRead(handle.Get(), comparator, context, false))) return false;
  return comparator.equal;
}
