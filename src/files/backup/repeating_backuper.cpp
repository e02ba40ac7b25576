/*
 * Backs up one file or folder into a sink as a row of chunks and repeats the attempt for as long
 * as the callback asks for it. BackupFile keeps one RepeatingBackuper and calls PerformBackup in a
 * loop, taking the pending error each time to choose between success, a final error and a question
 * to the callback. An attempt goes from attributes to data to times, with a check for changes
 * before the data. The done flags and the resume mark live in the object, so a repetition goes on
 * where the last attempt stopped.
 */
#include "files/backup/repeating_backuper.h"

#include "core/fileobj/file_object_errors.h"
#include "files/backup/encrypted_content.h"
#include "files/backup/nt_backup_stream.h"
#include "files/backup/stream_chunker.h"
#include "files/paths/path_errors.h"
#include "files/win32/win32_file.h"
#include "platform/files/file_handle.h"
#include "platform/files/file_attribute_data.h"

namespace {

namespace Win32 = Platform::Win32;

constexpr std::uint32_t kDeduplicatedTag = 0x80000013;

// Stores the low byte first, so 0x0102 becomes 02 01 and six zero bytes. The cast to unsigned lets
// a negative value be shifted as plain bits.
void Put64(std::uint8_t* at, std::int64_t value) {
  for (int i = 0; i < 8; ++i) at[i] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) >> (8 * i));
}

// FSCTL_GET_REPARSE_POINT: deduplicated files are read through their data.
Common::Error IsNtfsDeduplicatedFile(Platform::HANDLE handle, bool& deduplicated) {
  std::vector<std::uint8_t> out(Win32::MAXIMUM_REPARSE_DATA_BUFFER_SIZE);
  std::uint32_t returned = 0;
  if (!Platform::DeviceIoControl(handle, Win32::FSCTL_GET_REPARSE_POINT, nullptr, 0, out.data(),
                                 static_cast<std::uint32_t>(out.size()), &returned)) {
    return CallError(COMMON_ERROR_LOCATION, "FSCTL_GET_REPARSE_POINT", nullptr, FileError::kReadFailed);
  }
  // The tag is the first four bytes, low byte first: 13 00 00 80 gives 0x80000013. A shorter reply
  // counts as not deduplicated.
  deduplicated = returned >= 4 && (out[0] | out[1] << 8 | out[2] << 16 | static_cast<std::uint32_t>(out[3]) << 24) ==
                                      kDeduplicatedTag;
  return {};
}

bool StartsWithIgnoringCase(const std::wstring& text, const wchar_t* prefix) {
  std::size_t i = 0;
  for (; prefix[i] != L'\0'; ++i) {
    if (i >= text.size()) return false;
    const auto fold = [](wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; };
    if (fold(text[i]) != fold(prefix[i])) return false;
  }
  return true;
}

bool IsVolumeRoot(const std::wstring& path) {
  if (!path.empty() && path.back() == L':') return true;
  const wchar_t kGlobalRoot[] = L"\\\\?\\GLOBALROOT\\Device\\";
  if (path.size() >= 22 && StartsWithIgnoringCase(path, kGlobalRoot)) return path.find(L'\\', 22) == std::wstring::npos;
  if (path.size() >= 4 && StartsWithIgnoringCase(path, L"\\\\?\\")) return path.find(L'\\', 4) == std::wstring::npos;
  return false;
}

}  // namespace

void RepeatingBackuper::Fail(const Common::Error& error, bool finally) {
  SetLastError(error);
  if (finally) noRepeat = true;
}

bool RepeatingBackuper::ReadAttributes(std::uint32_t& attributes, std::uint64_t& lastWrite, std::uint64_t& creation) {
  TokenSubstitutionExecutor scope;
  Common::Error outcome;
  BeginTokenSubstitution(scope, token_, outcome);
  if (outcome.IsSet()) {
    Fail(outcome);
    return false;
  }
  Platform::WIN32_FILE_ATTRIBUTE_DATA data;
  if (!Platform::GetFileAttributesExW(path_, data)) {
    Fail(MakeWin32PathError(COMMON_ERROR_LOCATION, "GetFileAttributesExW", path_, FileError::kReadFailed,
                            FileError::GetText(FileError::kReadFailed)));
    return false;
  }
  attributes = data.dwFileAttributes;
  lastWrite = data.ftLastWriteTime;
  creation = data.ftCreationTime;
  return true;
}

// True with an empty handle means that an encrypted entry refused access and PerformBackup must go
// on without one; the refusal stays pending until a later result replaces it.
bool RepeatingBackuper::OpenEntry(std::unique_ptr<FileHandle>& handle, std::uint32_t& attributes,
                                  bool plainFallback) {
  const bool follow = (request_.flags & Backup::kFollowReparsePoints) != 0;
  const std::uint32_t share = Win32::FILE_SHARE_READ | Win32::FILE_SHARE_WRITE;
  // Backup semantics are needed to open a folder at all; the reparse flag opens the link itself
  // instead of its target.
  const std::uint32_t flags = Win32::FILE_FLAG_BACKUP_SEMANTICS | (follow ? 0 : Win32::FILE_FLAG_OPEN_REPARSE_POINT);
  handle = std::make_unique<FileHandle>(path_, Win32::GENERIC_READ, Win32::OPEN_EXISTING, flags, share, token_);
  const bool reparse = (attributes & Win32::FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  if (handle->IsValid() && reparse && !follow) {
    bool deduplicated = false;
    if (Common::Error error = IsNtfsDeduplicatedFile(handle->Get(), deduplicated); error.IsSet()) {
      Fail(error);
      return false;
    }
    if (deduplicated) {
      handle = std::make_unique<FileHandle>(path_, Win32::GENERIC_READ, Win32::OPEN_EXISTING,
                                            Win32::FILE_FLAG_BACKUP_SEMANTICS, share, token_);
    }
  }
  if (!handle->IsValid()) {
    const Common::Error error = handle->TakeLastError();
    handle.reset();
    SetLastError(error);
    // An encrypted file refused for backup is read as plain content.
    return plainFallback && error.FindByCode(FileError::kAccessDenied).IsSet();
  }
  if (reparse && follow) {
    Platform::BY_HANDLE_FILE_INFORMATION information;
    if (!Platform::GetFileInformationByHandle(handle->Get(), information)) {
      Fail(MakeWin32PathError(COMMON_ERROR_LOCATION, "GetFileInformationByHandle", path_, FileError::kReadFailed,
                              FileError::GetText(FileError::kReadFailed)));
      return false;
    }
    // These attributes go into the chunk and into CheckFileChanges, so each attempt must strip the
    // same bits or a repetition would look like a change.
    attributes = information.dwFileAttributes & ~(Win32::FILE_ATTRIBUTE_HIDDEN | Win32::FILE_ATTRIBUTE_SYSTEM);
  }
  return true;
}

bool RepeatingBackuper::WriteAttributesChunk(std::uint32_t attributes) {
  std::unique_ptr<file_backup_stream> stream = request_.sink->CreateStream(Backup::kAttributesChunk);
  if (request_.sink->HasError()) {
    Fail(request_.sink->TakeLastError(), true);
    return false;
  }
  const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(attributes), static_cast<std::uint8_t>(attributes >> 8),
                                 static_cast<std::uint8_t>(attributes >> 16),
                                 static_cast<std::uint8_t>(attributes >> 24)};
  stream->Write(MakeRawData(*stream, bytes, sizeof bytes));
  if (stream->HasError()) {
    Fail(stream->TakeLastError(), true);
    return false;
  }
  if (!context_.ReportProgress(sizeof bytes)) {
    Fail(FileError::Make(COMMON_ERROR_LOCATION, FileError::kCanceled), true);
    return false;
  }
  // Set after the last step that can fail; a repetition then leaves the attributes chunk alone.
  attributesDone_ = true;
  return true;
}

// The first attempt finds the start values and stores its own; later ones compare with those. A
// time that is really 0 looks like a start value and is stored again instead of compared. If
// lastWrite was 500 at first and is 600 now, the result is kFileChanged, which PerformBackup makes
// final, since one chunk would otherwise mix two states of the file.
Common::Error RepeatingBackuper::CheckFileChanges(std::uint32_t attributes, std::uint64_t lastWrite,
                                                  std::uint64_t creation) {
  bool changed = false;
  const auto check = [&changed](auto& stored, auto value, auto none) {
    if (stored == none) {
      stored = value;
    } else if (stored != value) {
      changed = true;
    }
  };
  check(attributes_, attributes, 0xFFFFFFFFu);
  check(lastWrite_, lastWrite, std::uint64_t{0});
  check(creation_, creation, std::uint64_t{0});
  return changed ? FileError::Make(COMMON_ERROR_LOCATION, FileError::kFileChanged) : Common::Error();
}

// An attempt reads the entry from its start through a new NTBackupStream, while dataStream_ still
// holds what earlier attempts wrote. ChunkNTBackupStream passes over the bytes up to resumeMark_.
// With dataDone_ set, nothing is read.
bool RepeatingBackuper::BackupStream(FileHandle& handle) {
  if (!dataStream_ && !dataDone_) {
    dataStream_ = request_.sink->CreateStream(Backup::kStreamChunk);
    if (request_.sink->HasError()) {
      dataStream_.reset();
      Fail(request_.sink->TakeLastError(), true);
      return false;
    }
  }
  if (dataStream_ && !dataDone_) {
    NTBackupStream stream(handle.Get(), (request_.flags & Backup::kNoSecurity) == 0, context_, token_);
    Common::Error error = ChunkNTBackupStream(dataStream_.get(), &stream, request_.flags & 0x0C, &context_,
                                              resumeMark_);
    if (error.IsSet()) {
      // The mark must not shrink: after failures at 1000000 and then at 200000 it stays at
      // 1000000, or the bytes between would be delivered twice.
      resumeMark_ = std::max(resumeMark_, stream.GetPosition());
      Fail(error);
      return false;
    }
  }
  resumeMark_ = 0;
  return true;
}

Common::Error RepeatingBackuper::WriteFileTimesChunk(std::uint64_t lastWrite, std::uint64_t creation) {
  std::unique_ptr<file_backup_stream> stream = request_.sink->CreateStream(Backup::kTimesChunk);
  if (request_.sink->HasError()) return request_.sink->TakeLastError();
  std::uint8_t bytes[16];
  Put64(bytes, UnixMsFromFileTime(lastWrite));
  Put64(bytes + 8, UnixMsFromFileTime(creation));
  stream->Write(MakeRawData(*stream, bytes, sizeof bytes));
  if (stream->HasError()) return stream->TakeLastError();
  if (context_.callback != nullptr) {
    if (context_.callback->IsCanceled()) return FileError::Make(COMMON_ERROR_LOCATION, FileError::kCanceled);
    context_.total += sizeof bytes;
    context_.callback->SetProgress(context_.total);
  }
  return {};
}

// An error still pending blocks the attempt, so it must be taken before the next call, as
// BackupFile does.
void RepeatingBackuper::PerformBackup() {
  if (HasError()) return;
  std::uint32_t attributes = 0;
  std::uint64_t lastWrite = 0, creation = 0;
  if (!ReadAttributes(attributes, lastWrite, creation)) return;
  const bool dataOnly = (request_.flags & Backup::kDataOnly) != 0;
  // A data-only backup of a folder ends as a success without writing a chunk.
  if (dataOnly && (attributes & Win32::FILE_ATTRIBUTE_DIRECTORY) != 0) return;
  const bool encrypted = (attributes & Win32::FILE_ATTRIBUTE_ENCRYPTED) != 0;
  const bool plainFallback = encrypted && (request_.flags & Backup::kPlainEncrypted) != 0;
  std::unique_ptr<FileHandle> handle;
  if (!encrypted || plainFallback) {
    if (!OpenEntry(handle, attributes, plainFallback)) return;
  }
  if (!attributesDone_ && !WriteAttributesChunk(attributes)) return;
  if (Common::Error error = CheckFileChanges(attributes, lastWrite, creation); error.IsSet()) {
    Fail(error, true);
    return;
  }
  const bool throughHandle = handle != nullptr;
  if (handle) {
    if (!BackupStream(*handle)) return;
    handle.reset();
  }
  if (dataStream_) {
    dataStream_.reset();
    // Keeps a later attempt from creating the chunk again, for example when just the times chunk
    // failed.
    dataDone_ = true;
  }
  if (dataOnly) {
    // A data-only backup does not turn to BackupEncryptedContent, so an entry without a handle
    // ends in a read error.
    SetLastError(throughHandle ? Common::Error() : FileError::Make(COMMON_ERROR_LOCATION, FileError::kReadFailed));
    return;
  }
  if (!throughHandle && !encryptedDone_) {
    if (Common::Error error = BackupEncryptedContent(path_, request_, attributes, context_, token_); error.IsSet()) {
      Fail(error, true);
      return;
    }
    encryptedDone_ = true;
  }
  // An empty result also replaces the refusal OpenEntry may have left pending. A failure here is
  // not final, so the times alone can be repeated.
  SetLastError(WriteFileTimesChunk(lastWrite, creation));
}

// An answer that is neither cancel nor retry leaves the error as it was, and BackupFile returns
// it.
bool IsRepeatPossible(backup_callback* callback, Common::Error& error, const wchar_t* path) {
  if (!error.IsSet() || callback == nullptr) return false;
  const int answer = callback->Ask(error, path);
  if (answer == Backup::kAnswerCancel) {
    Common::Error canceled = FileError::Make(COMMON_ERROR_LOCATION, FileError::kCanceled);
    canceled.SetCause(error);
    error = canceled;
    return false;
  }
  return answer == Backup::kAnswerRetry;
}

Common::Error BackupFile(const wchar_t* path, const ioctl_backup& request, const SubstituteToken& token) {
  EnableBackupPrivilege();
  OpenRawEncryptedInterfaceOnce();
  std::wstring reported(path);
  std::wstring opened(path);
  if (IsVolumeRoot(reported)) {
    reported += L"\\\\";
    // C: alone names the current folder of the drive, so the backslash is needed to open its root.
    opened += L"\\";
  }
  BackupContext context(request.callback, reported.c_str(), true);
  // The object keeps the pointer to the opened path, so that string must not change from here on.
  // It is created outside the loop because it carries the progress from one attempt to the next.
  RepeatingBackuper backuper(context, opened.c_str(), request, token);
  while (true) {
    backuper.PerformBackup();
    Common::Error error = backuper.TakeLastError();
    if (!error.IsSet()) return {};
    if (backuper.noRepeat) {
      backuper.noRepeat = false;
      return error;
    }
    if (!IsRepeatPossible(request.callback, error, reported.c_str())) return error;
  }
}
