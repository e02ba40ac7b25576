/*
 * Rebuilds one file or folder from the chunks of a backup source. RestoreFile sets up privileges
 * and runs a Restorer, which clears a read-only mark, reads the attributes, then handles the
 * remaining chunks in source order, and finally sets attributes and times. The steps share
 * target_, the handle that several chunk kinds write through, and attributes_, which must be known
 * first because it decides how the entry is created and which failures are tolerated. The first
 * error that a step returns ends the run, and target_ then removes the entry if removeOnClose is
 * set.
 */
#include "files/backup/nt_restore.h"

#include "core/error/safe_assert.h"
#include "core/fileobj/file_object_errors.h"
#include "files/backup/backup_context.h"
#include "files/backup/encrypted_content.h"
#include "files/backup/file_handle_holder.h"
#include "files/backup/restore_streams.h"
#include "files/paths/path_errors.h"
#include "files/win32/win32_file.h"
#include "platform/files/file_encryption.h"
#include "platform/files/file_handle.h"
#include "platform/files/file_names.h"

#include <cwchar>

namespace {

namespace Win32 = Platform::Win32;

Common::Error Canceled(Common::ErrorLocation location) { return FileError::Make(location, FileError::kCanceled); }

std::int64_t Get64(const std::uint8_t* p) {
  std::uint64_t value = 0;
  // Lowest byte first: the loop starts at the last byte and shifts it up, so bytes 00 01 followed
  // by six zeros give 256.
  for (int i = 7; i >= 0; --i) value = value << 8 | p[i];
  return static_cast<std::int64_t>(value);
}

// The restore of one entry; every step answers its error.
class Restorer {
 public:
  // The path, request and token are kept by pointer or reference, so they must outlive the object.
  Restorer(const wchar_t* path, const ioctl_restore& request, const SubstituteToken& token)
      : path_(path), request_(request), token_(token), target_(token), context_(request.callback, path, false) {}

  Common::Error Run();

 private:
  bool Has(std::uint32_t attribute) const { return (attributes_ & attribute) != 0; }
  Common::Error InScope(Common::Error (Restorer::*step)());
  Common::Error ClearReadOnly();
  Common::Error MakeFolder();
  Common::Error SetAttributes();
  // Reads n bytes exactly and counts them.
  Common::Error ReadCounted(si_file& chunk, std::uint8_t* bytes, std::size_t n);
  Common::Error ReadAttributes();
  Common::Error RestoreStream(si_file& chunk);
  Common::Error RestorePlain(si_file& chunk);
  Common::Error OpenForContent();
  Common::Error RestoreTimes();
  // The source's pending error, success when it simply ended.
  Common::Error SourceOutcome();

  const wchar_t* path_;
  const ioctl_restore& request_;
  const SubstituteToken& token_;
  FileHandle target_;
  BackupContext context_;
  std::uint32_t attributes_ = 0;
  bool haveAttributes_ = false;
  std::uint32_t disposition_ = Win32::CREATE_ALWAYS;
  // The entry at the place is opened itself, never a link's target.
  const std::uint32_t openFlags_ = Win32::FILE_FLAG_OPEN_REPARSE_POINT;
  std::int64_t lastWrite_ = 0;
  std::int64_t creation_ = 0;
};

// For steps that call the platform with a bare path. FileHandle starts the token substitution
// itself, so steps working through target_ don't need this.
Common::Error Restorer::InScope(Common::Error (Restorer::*step)()) {
  TokenSubstitutionExecutor scope;
  Common::Error outcome;
  BeginTokenSubstitution(scope, token_, outcome);
  if (outcome.IsSet()) return outcome;
  return (this->*step)();
}

Common::Error Restorer::ClearReadOnly() {
  const std::uint32_t a = Platform::GetFileAttributesW(path_);
  // An entry that doesn't exist yet has nothing to clear. An existing read-only file must lose the
  // mark, or opening it for writing would fail.
  if (a == Win32::INVALID_FILE_ATTRIBUTES || (a & Win32::FILE_ATTRIBUTE_READONLY) == 0) return {};
  // A failure is passed over for folders, where the read-only mark doesn't prevent changes to the
  // content.
  if (Platform::SetFileAttributesW(path_, a & ~Win32::FILE_ATTRIBUTE_READONLY) ||
      (a & Win32::FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return {};
  }
  return MakeWin32PathError(COMMON_ERROR_LOCATION, "SetFileAttributesW", path_, FileError::kRecoveryFailed,
                            FileError::GetText(FileError::kRecoveryFailed));
}

Common::Error Restorer::MakeFolder() {
  if (!Platform::CreateDirectoryW(path_) && Platform::GetLastError() != Win32::ERROR_ALREADY_EXISTS) {
    return MakeWin32PathError(COMMON_ERROR_LOCATION, "CreateDirectoryW", path_, FileError::kRecoveryFailed,
                              FileError::GetText(FileError::kRecoveryFailed));
  }
  const std::uint32_t present = Platform::GetFileAttributesW(path_);
  // A new folder inherits encryption from its parent. If the backed-up folder was not encrypted,
  // this is undone, so that files created inside don't become encrypted in turn. The result of the
  // decryption is not checked.
  if (!Has(Win32::FILE_ATTRIBUTE_ENCRYPTED) && present != Win32::INVALID_FILE_ATTRIBUTES &&
      (present & Win32::FILE_ATTRIBUTE_ENCRYPTED) != 0) {
    Platform::DecryptFileW(path_, 0);
  }
  return {};
}

Common::Error Restorer::SetAttributes() {
  // As in ClearReadOnly, failure is an error for files only.
  if (Platform::SetFileAttributesW(path_, attributes_) || Has(Win32::FILE_ATTRIBUTE_DIRECTORY)) return {};
  return MakeWin32PathError(COMMON_ERROR_LOCATION, "SetFileAttributesW", path_, FileError::kAccessDenied,
                            FileError::GetText(FileError::kAccessDenied));
}

Common::Error Restorer::ReadCounted(si_file& chunk, std::uint8_t* bytes, std::size_t n) {
  chunk.i_file::Read(bytes, n);
  if (chunk.HasError()) return chunk.TakeLastError();
  if (context_.callback != nullptr) {
    if (context_.callback->IsCanceled()) return Canceled(COMMON_ERROR_LOCATION);
    context_.total += n;
    context_.callback->SetProgress(context_.total);
  }
  return {};
}

Common::Error Restorer::SourceOutcome() {
  Common::Error error = request_.source->TakeLastError();
  // End of file is the normal way for a source to finish, so that code becomes success; any other
  // pending error is passed on.
  return error.GetCode() == FileError::kEndOfFile ? Common::Error() : error;
}

Common::Error Restorer::ReadAttributes() {
  std::uint8_t kind = 0;
  std::unique_ptr<si_file> chunk;
  // Chunks ahead of the attributes are skipped. If the source ends first, this returns success
  // with haveAttributes_ still false, which is how Run tells the two cases apart.
  do {
    chunk = request_.source->NextChunk(kind);
    if (!chunk || request_.source->HasError()) return SourceOutcome();
  } while (kind != Backup::kAttributesChunk);
  std::uint8_t bytes[4];
  if (Common::Error error = ReadCounted(*chunk, bytes, sizeof bytes); error.IsSet()) return error;
  // Lowest byte first: bytes 20 08 00 00 (hex) give 0x0820. The cast keeps the top byte from being
  // shifted into the sign bit of an int.
  attributes_ = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
  haveAttributes_ = true;
  return {};
}

// Opens the target with the rights needed to write security data, falls back to plain access if
// that is refused, and then feeds the chunk to DoBackupWrite.
Common::Error Restorer::RestoreStream(si_file& chunk) {
  bool processSecurity = (request_.flags & Backup::kRestoreNoSecurity) == 0;
  const std::uint32_t flags = openFlags_ | Win32::FILE_FLAG_BACKUP_SEMANTICS;
  const std::uint32_t plainAccess = Win32::GENERIC_READ | Win32::GENERIC_WRITE;
  bool opened = false;
  if (processSecurity) {
    std::uint32_t access = plainAccess | Win32::WRITE_OWNER | Win32::WRITE_DAC;
    if (std::wcsncmp(path_, L"\\\\?\\UNC\\", 8) != 0) access |= Win32::ACCESS_SYSTEM_SECURITY;
    opened = target_.init(path_, access, disposition_, flags, Win32::FILE_SHARE_READ);
    if (!opened) {
      // Taken before the second attempt, so that the original refusal can be shown in the question
      // and become the cause of a cancel.
      const Common::Error first = target_.TakeLastError();
      opened = target_.init(path_, plainAccess, disposition_, flags, Win32::FILE_SHARE_READ);
      if (opened) {
        // Set before asking, so that a cancel, or a later failure, removes the entry just opened
        // when target_ is destroyed.
        target_.removeOnClose = true;
        const int answer = context_.AskForSecurityWriting(first);
        if (answer == Backup::kAnswerCancel) {
          Common::Error canceled = Canceled(COMMON_ERROR_LOCATION);
          canceled.SetCause(first);
          return canceled;
        }
        if (answer == Backup::kAnswerRetry) SAFE_ASSERT(false);
        // Skip continues without security data. Answers other than cancel and skip leave
        // processSecurity on, even though the handle has plain access only.
        if (answer == Backup::kAnswerSkip) processSecurity = false;
      }
    }
  } else {
    opened = target_.init(path_, plainAccess, disposition_, flags, Win32::FILE_SHARE_READ);
  }
  if (!opened) {
    // The comparison may change the last error, so the code from the failed open is kept across
    // it. If the entry already matches the chunk, being unable to open it is no failure.
    const std::uint32_t saved = Platform::GetLastError();
    const bool same = IsSameAsBackupStream(chunk, path_, token_);
    Platform::SetLastError(saved);
    if (same) return {};
    return context_.ProcessError(COMMON_ERROR_LOCATION, target_.TakeLastError(), 1);
  }
  // Compression is handled through the open handle, because SetFileAttributesW cannot turn it on
  // later.
  if (Common::Error error = StartCompression(target_, Has(Win32::FILE_ATTRIBUTE_COMPRESSED)); error.IsSet()) {
    return error;
  }
  if (Common::Error error = DoBackupWrite(path_, target_.Get(), chunk, context_, processSecurity, token_);
      error.IsSet()) {
    return error;
  }
  target_.removeOnClose = false;
  return {};
}

Common::Error Restorer::OpenForContent() {
  // A handle that is already open is reused. Opening again with CREATE_ALWAYS would empty the file
  // and lose what earlier chunks wrote.
  if (target_.IsValid()) return {};
  if (!target_.init(path_, Win32::GENERIC_READ | Win32::GENERIC_WRITE, disposition_, openFlags_, 0)) {
    return context_.ProcessError(COMMON_ERROR_LOCATION, target_.TakeLastError(), 1);
  }
  return {};
}

Common::Error Restorer::RestorePlain(si_file& chunk) {
  if (Common::Error error = OpenForContent(); error.IsSet()) return error;
  // Set only after the open succeeded, and cleared once all content is written; any return in
  // between leaves it set, so the partial file is removed.
  target_.removeOnClose = true;
  if (Common::Error error = StartCompression(target_, Has(Win32::FILE_ATTRIBUTE_COMPRESSED)); error.IsSet()) {
    return error;
  }
  if (Common::Error error = FillFileFrom(target_, chunk, context_); error.IsSet()) return error;
  target_.removeOnClose = false;
  return {};
}

Common::Error Restorer::RestoreTimes() {
  // Zero means "no time given". Both stay zero if the source had no times chunk or the request
  // ignores it.
  if (lastWrite_ == 0 && creation_ == 0) return {};
  // Without an open handle, the right to write attributes is enough. FILE_FLAG_BACKUP_SEMANTICS is
  // required to open a folder.
  if (!target_.IsValid() &&
      !target_.init(path_, Win32::FILE_WRITE_ATTRIBUTES, Win32::OPEN_EXISTING,
                    Win32::FILE_FLAG_BACKUP_SEMANTICS | Win32::FILE_FLAG_OPEN_REPARSE_POINT, 0)) {
    target_.TakeLastError();
    const std::uint32_t saved = Platform::GetLastError();
    // The entry can't be opened for changing its times, so it is opened for reading to see whether
    // they are already right. For folders, differing times are accepted, but a failed probe is
    // still reported.
    FileHandle probe(path_, Win32::GENERIC_READ, Win32::OPEN_EXISTING,
                     Win32::FILE_FLAG_BACKUP_SEMANTICS | Win32::FILE_FLAG_OPEN_REPARSE_POINT, Win32::FILE_SHARE_READ,
                     token_);
    Common::Error outcome;
    if (!probe.IsValid()) {
      outcome = context_.ProcessError(COMMON_ERROR_LOCATION, probe.TakeLastError(), 1);
    } else {
      Platform::BY_HANDLE_FILE_INFORMATION information;
      const bool read = Platform::GetFileInformationByHandle(probe.Get(), information);
      // Compared in milliseconds, the unit of the backup. File times count 100 ns steps, 10000 to
      // the millisecond, so finer differences don't matter.
      const bool same = read && creation_ == UnixMsFromFileTime(information.ftCreationTime) &&
                        lastWrite_ == UnixMsFromFileTime(information.ftLastWriteTime);
      if (!same && !Has(Win32::FILE_ATTRIBUTE_DIRECTORY)) {
        outcome = context_.ProcessError(
            COMMON_ERROR_LOCATION, CallError(COMMON_ERROR_LOCATION, "GetFileTime", path_, FileError::kReadFailed), 1);
      }
    }
    Platform::SetLastError(saved);
    return outcome;
  }
  const std::uint64_t created = FileTimeFromUnixMs(creation_);
  const std::uint64_t written = FileTimeFromUnixMs(lastWrite_);
  // A null pointer leaves that time as it is. The last access time is never set.
  if (!Platform::SetFileTime(target_.Get(), creation_ != 0 ? &created : nullptr, nullptr,
                             lastWrite_ != 0 ? &written : nullptr)) {
    return context_.ProcessError(
        COMMON_ERROR_LOCATION, CallError(COMMON_ERROR_LOCATION, "SetFileTime", path_, FileError::kWriteFailed), 1);
  }
  return {};
}

Common::Error Restorer::Run() {
  if (Common::Error error = InScope(&Restorer::ClearReadOnly); error.IsSet()) return error;
  // A source that ends before the attributes restores nothing.
  if (Common::Error error = ReadAttributes(); error.IsSet() || !haveAttributes_) return error;
  if (Has(Win32::FILE_ATTRIBUTE_DIRECTORY)) {
    if (Common::Error error = InScope(&Restorer::MakeFolder); error.IsSet()) return error;
    // CreateFileW can't create folders, so after MakeFolder later opens must find the existing
    // one.
    disposition_ = Win32::OPEN_EXISTING;
  }
  while (true) {
    std::uint8_t kind = 0;
    std::unique_ptr<si_file> chunk = request_.source->NextChunk(kind);
    // A null chunk means the end or an error; SourceOutcome sorts that out after the loop.
    if (!chunk) break;
    Common::Error error;
    switch (kind) {
      case Backup::kStreamChunk:
        error = RestoreStream(*chunk);
        break;
      case Backup::kRawEncryptedChunk: {
        // The raw import opens the entry by path itself, and a handle still held here could block
        // it.
        target_.Close();
        EncryptedFileWriter writer(*chunk, context_, token_);
        error = writer.WriteTo(path_, Has(Win32::FILE_ATTRIBUTE_DIRECTORY));
        break;
      }
      case Backup::kPlainContentChunk:
        error = RestorePlain(*chunk);
        break;
      case Backup::kTimesChunk: {
        if (request_.flags & Backup::kRestoreIgnoreTimes) break;
        std::uint8_t bytes[16];
        error = ReadCounted(*chunk, bytes, sizeof bytes);
        // The first 8 bytes hold the last write time, the next 8 the creation time. They are only
        // stored here and applied at the very end.
        lastWrite_ = Get64(bytes);
        creation_ = Get64(bytes + 8);
        break;
      }
      case 6:
      case 7:
        // Nothing is read from these kinds; they only make sure that the file exists. A folder was
        // already made above.
        if (!Has(Win32::FILE_ATTRIBUTE_DIRECTORY)) error = OpenForContent();
        break;
      // Unknown kinds are skipped without an error.
      default:
        break;
    }
    if (error.IsSet()) return error;
  }
  if (Common::Error error = SourceOutcome(); error.IsSet()) return error;
  // Attributes come after the content, since a read-only mark set earlier would block later opens
  // for writing.
  if ((request_.flags & Backup::kRestoreKeepAttributes) == 0) {
    if (Common::Error error = InScope(&Restorer::SetAttributes); error.IsSet()) return error;
  }
  // Times come last, because writing content would change the last write time again.
  return RestoreTimes();
}

}  // namespace

Common::Error RestoreFile(const wchar_t* path, const ioctl_restore& request, const SubstituteToken& token) {
  // Privileges come before the first open: requesting ACCESS_SYSTEM_SECURITY in RestoreStream
  // succeeds only with the security privilege enabled.
  EnableRestorePrivilege();
  EnableSecurityPrivilege();
  OpenRawEncryptedInterfaceOnce();
  Restorer restorer(path, request, token);
  return restorer.Run();
}
