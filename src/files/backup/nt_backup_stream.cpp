/*
 * Presents a handle's BackupRead data as a readable stream. Read and SeekRel pass the same
 * backupContext_ to the system, which keeps its place there between calls, and both advance
 * position_; the destructor releases that context.
 */
#include "files/backup/nt_backup_stream.h"

#include "core/error/safe_assert.h"
#include "core/fileobj/file_object_errors.h"
#include "files/backup/backup_context.h"
#include "platform/files/backup_stream.h"

#include <algorithm>

NTBackupStream::~NTBackupStream() {
  // Null means no call has set up a context, so there is nothing to release. Otherwise a call with
  // the abort argument true frees it.
  if (backupContext_ == nullptr) return;
  const bool ok = Platform::BackupRead(nullptr, nullptr, 0, nullptr, true, false, &backupContext_);
  SAFE_ASSERT(ok);
}

void NTBackupStream::Read(void* buffer, std::size_t size, std::size_t& done) {
  TokenSubstitutionExecutor scope;
  Common::Error outcome;
  BeginTokenSubstitution(scope, token_, outcome);
  SetLastError(outcome);
  if (outcome.IsSet()) return;
  std::uint32_t read = 0;
  // BackupRead takes a 32-bit count, so a larger request is cut to 4294967295 bytes; done tells
  // the caller what really came.
  const auto asked = static_cast<std::uint32_t>(std::min<std::size_t>(size, 0xFFFFFFFFu));
  if (!Platform::BackupRead(handle_, static_cast<std::uint8_t*>(buffer), asked, &read, false, processSecurity_,
                            &backupContext_)) {
    const std::uint32_t error = Platform::GetLastError();
    // "Not supported" is passed over only if a context exists or bytes arrived; otherwise it is
    // reported.
    const bool ignored =
        error == 0 || (error == Platform::Win32::ERROR_NOT_SUPPORTED && (backupContext_ != nullptr || read != 0));
    if (!ignored) SetLastError(context_.ProcessError(COMMON_ERROR_LOCATION, CallError(COMMON_ERROR_LOCATION, "BackupRead", nullptr, FileError::kReadFailed), 1));
  }
  done = read;
  position_ += read;
}

void NTBackupStream::NotSupported() { SetLastError(FileError::Make(COMMON_ERROR_LOCATION, FileError::kNotSupported)); }

void NTBackupStream::Rewind() { NotSupported(); }

std::uint64_t NTBackupStream::Size() {
  NotSupported();
  return 0;
}

std::uint64_t NTBackupStream::Seek(std::uint64_t) {
  NotSupported();
  return position_;
}

std::uint64_t NTBackupStream::SeekEnd(std::int64_t) {
  NotSupported();
  return position_;
}

std::uint64_t NTBackupStream::SeekRel(std::int64_t delta) {
  const auto amount = static_cast<std::uint64_t>(delta);
  std::uint32_t low = 0, high = 0;
  if (!Platform::BackupSeek(handle_, static_cast<std::uint32_t>(amount), static_cast<std::uint32_t>(amount >> 32),
                            &low, &high, &backupContext_)) {
    SetLastError(context_.ProcessError(COMMON_ERROR_LOCATION, CallError(COMMON_ERROR_LOCATION, "BackupSeek", nullptr, FileError::kSeekFailed), 1));
  }
  // BackupSeek stops at the end of the current stream and fails, yet still gives the distance
  // moved, so the position advances in that case too.
  position_ += static_cast<std::uint64_t>(high) << 32 | low;
  return position_;
}
