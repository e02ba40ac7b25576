/*
 * Moves the content of encrypted entries between disk and backup in two forms: raw, through
 * callbacks that the system's raw encrypted-file calls invoke, or plain, through read and write
 * loops. EncryptedFileReader and EncryptedFileWriter each open an NTFSEncryptedFile, pass their
 * static callback and themselves to the system call, and then turn its single result code back
 * into a stream error, a cancel or a system error. Both forms share a BackupContext, whose total
 * feeds the optional progress callback. BackupEncryptedContent picks the form on the backup side.
 */
#include "files/backup/encrypted_content.h"

#include "core/fileobj/file_object_errors.h"
#include "files/paths/path_errors.h"
#include "platform/files/file_handle.h"
#include "platform/files/raw_encrypted_file.h"

#include <vector>

namespace {

namespace Win32 = Platform::Win32;

// Any nonzero answer stops the raw calls. This one only means "stop": ReadFrom and WriteTo look at
// the stream error and canceled_ for the real reason before they use the result code.
constexpr std::uint32_t kCallbackFailed = 0x80004005;
constexpr std::uint32_t kBufferSize = 65536;

Common::Error Canceled(Common::ErrorLocation location) { return FileError::Make(location, FileError::kCanceled); }

}  // namespace

NTFSEncryptedFile::NTFSEncryptedFile(const wchar_t* path, std::uint32_t flags, const SubstituteToken& token) {
  TokenSubstitutionExecutor scope;
  Common::Error outcome;
  BeginTokenSubstitution(scope, token, outcome);
  SetLastError(outcome);
  if (outcome.IsSet()) return;
  const std::uint32_t result = Platform::OpenEncryptedFileRawW(path, flags, &context_);
  if (result == 0) return;
  // A null context is the mark of failure: callers test GetContext, and the destructor then has
  // nothing to close.
  context_ = nullptr;
  // The open call returns its error code, so the code is stored as the last error before the path
  // error is built.
  Platform::SetLastError(result);
  SetLastError(MakeWin32PathError(COMMON_ERROR_LOCATION, "OpenEncryptedFileRawW", path, FileError::kOpenFailed,
                                  FileError::GetText(FileError::kOpenFailed)));
}

NTFSEncryptedFile::~NTFSEncryptedFile() {
  if (context_ != nullptr) Platform::CloseEncryptedFileRaw(context_);
}

// ReadEncryptedFileRaw calls this for each block; reader is the this pointer passed by ReadFrom.
// The block is written before the cancel check, so a cancel takes effect after the current block.
std::uint32_t EncryptedFileReader::Export(const std::uint8_t* data, void* reader, std::uint32_t length) {
  auto& self = *static_cast<EncryptedFileReader*>(reader);
  self.stream_.Write(MakeRawData(self.stream_, data, length));
  if (self.context_.callback != nullptr) {
    if (self.context_.callback->IsCanceled()) {
      self.canceled_ = true;
      return kCallbackFailed;
    }
    self.context_.total += length;
    self.context_.callback->SetProgress(self.context_.total);
  }
  return self.stream_.HasError() ? kCallbackFailed : 0;
}

Common::Error EncryptedFileReader::ReadFrom(const wchar_t* path, bool isDirectory) {
  canceled_ = false;
  NTFSEncryptedFile file(path, isDirectory ? Win32::CREATE_FOR_DIR : 0, token_);
  if (file.GetContext() == nullptr) return context_.ProcessError(COMMON_ERROR_LOCATION, file.TakeLastError(), 3);
  const std::uint32_t result = Platform::ReadEncryptedFileRaw(&Export, this, file.GetContext());
  if (result == 0) return {};
  // Checked ahead of canceled_, because one Export call can leave both set: the write fails and
  // the callback then reports a cancel.
  if (stream_.HasError()) return context_.ProcessError(COMMON_ERROR_LOCATION, stream_.TakeLastError(), 3);
  if (canceled_) return Canceled(COMMON_ERROR_LOCATION);
  Platform::SetLastError(result);
  return context_.ProcessError(
      COMMON_ERROR_LOCATION, CallError(COMMON_ERROR_LOCATION, "ReadEncryptedFileRaw", path, FileError::kReadFailed),
      3);
}

// length works both ways: on entry it is the room in data, on return the bytes supplied. At the
// end of the chunk n is 0, and a zero length with a zero answer tells WriteEncryptedFileRaw that
// the import is complete.
std::uint32_t EncryptedFileWriter::Import(std::uint8_t* data, void* writer, std::uint32_t* length) {
  auto& self = *static_cast<EncryptedFileWriter*>(writer);
  std::size_t n = 0;
  self.chunk_.Read(data, *length, n);
  if (self.chunk_.HasError()) return kCallbackFailed;
  *length = static_cast<std::uint32_t>(n);
  if (!ReportHalfProgress(self.context_, n)) {
    self.canceled_ = true;
    return kCallbackFailed;
  }
  return 0;
}

Common::Error EncryptedFileWriter::WriteTo(const wchar_t* path, bool isDirectory) {
  canceled_ = false;
  const std::uint32_t flags = Win32::CREATE_FOR_IMPORT | (isDirectory ? Win32::CREATE_FOR_DIR : 0);
  NTFSEncryptedFile file(path, flags, token_);
  if (file.GetContext() == nullptr) return context_.ProcessError(COMMON_ERROR_LOCATION, file.TakeLastError(), 3);
  const std::uint32_t result = Platform::WriteEncryptedFileRaw(&Import, this, file.GetContext());
  if (result != 0) {
    if (chunk_.HasError()) return context_.ProcessError(COMMON_ERROR_LOCATION, chunk_.TakeLastError(), 3);
    if (canceled_) return Canceled(COMMON_ERROR_LOCATION);
    Platform::SetLastError(result);
    return context_.ProcessError(
        COMMON_ERROR_LOCATION,
        CallError(COMMON_ERROR_LOCATION, "WriteEncryptedFileRaw", path, FileError::kWriteFailed), 3);
  }
  // Import adds the second half of each block without reporting it, so this last report brings the
  // callback up to the full total. A cancel seen here still counts, although all data is imported.
  if (context_.callback == nullptr) return {};
  if (context_.callback->IsCanceled()) return Canceled(COMMON_ERROR_LOCATION);
  context_.callback->SetProgress(context_.total);
  return {};
}

bool ReportHalfProgress(BackupContext& context, std::uint64_t n) {
  // For n = 5, h is 2 and the silent part is 3, so rounding loses no byte.
  const std::uint64_t h = n / 2;
  bool going = true;
  if (context.callback != nullptr) {
    if (context.callback->IsCanceled()) {
      going = false;
    } else {
      context.total += h;
      context.callback->SetProgress(context.total);
    }
  }
  context.total += n - h;
  return going;
}

// A file of 150000 bytes takes reads of 65536, 65536 and 18928 bytes, then one of 0 bytes that
// ends the loop with a final report.
Common::Error SaveFileTo(FileHandle& file, file_backup_stream& stream, BackupContext& context) {
  while (true) {
    if (context.callback != nullptr) {
      if (context.callback->IsCanceled()) return Canceled(COMMON_ERROR_LOCATION);
      context.callback->SetProgress(context.total);
    }
    // Each pass needs a new buffer, since ownership of the last one was moved into the stream.
    std::unique_ptr<raw_data> buffer = stream.Create(kBufferSize);
    std::uint32_t n = 0;
    if (!Platform::ReadFile(file.Get(), buffer->data(), kBufferSize, &n)) {
      return context.ProcessError(COMMON_ERROR_LOCATION,
                                  CallError(COMMON_ERROR_LOCATION, "ReadFile", nullptr, FileError::kReadFailed), 1);
    }
    if (n == 0) {
      if (context.callback == nullptr) return {};
      if (context.callback->IsCanceled()) return Canceled(COMMON_ERROR_LOCATION);
      context.callback->SetProgress(context.total);
      return {};
    }
    // The last block is usually shorter than the buffer; without this the unused tail would count
    // as content.
    buffer->size = n;
    if (!ReportHalfProgress(context, n)) return Canceled(COMMON_ERROR_LOCATION);
    stream.Write(std::move(buffer));
    if (stream.HasError()) return context.ProcessError(COMMON_ERROR_LOCATION, stream.TakeLastError(), 1);
  }
}

Common::Error FillFileFrom(FileHandle& file, si_file& chunk, BackupContext& context) {
  std::vector<std::uint8_t> buffer(kBufferSize);
  while (true) {
    std::size_t n = 0;
    chunk.Read(buffer.data(), kBufferSize, n);
    if (chunk.HasError()) return context.ProcessError(COMMON_ERROR_LOCATION, chunk.TakeLastError(), 1);
    std::uint32_t written = 0;
    const bool wrote = Platform::WriteFile(file.Get(), buffer.data(), static_cast<std::uint32_t>(n), &written);
    // A short write counts as success for WriteFile and sets no error code, so one is supplied
    // before CallError builds the error.
    if (wrote && written != n) Platform::SetLastError(Win32::ERROR_DISK_FULL);
    if (!wrote || written != n) {
      return context.ProcessError(COMMON_ERROR_LOCATION,
                                  CallError(COMMON_ERROR_LOCATION, "WriteFile", nullptr, FileError::kWriteFailed), 1);
    }
    if (context.callback != nullptr) {
      if (context.callback->IsCanceled()) return Canceled(COMMON_ERROR_LOCATION);
      context.total += n;
      context.callback->SetProgress(context.total);
    }
    // A partly filled buffer marks the end of the chunk. A chunk of exactly 65536 bytes therefore
    // takes a second pass that reads and writes 0 bytes.
    if (n != kBufferSize) return {};
  }
}

Common::Error BackupEncryptedContent(const wchar_t* path, const ioctl_backup& request, std::uint32_t attributes,
                                     BackupContext& context, const SubstituteToken& token) {
  const bool encrypted = (attributes & Win32::FILE_ATTRIBUTE_ENCRYPTED) != 0;
  const bool directory = (attributes & Win32::FILE_ATTRIBUTE_DIRECTORY) != 0;
  if (encrypted && (request.flags & Backup::kPlainEncrypted) == 0) {
    std::unique_ptr<file_backup_stream> stream = request.sink->CreateStream(Backup::kRawEncryptedChunk);
    if (request.sink->HasError()) return request.sink->TakeLastError();
    EncryptedFileReader reader(*stream, context, token);
    return reader.ReadFrom(path, directory);
  }
  // With kPlainEncrypted set, an encrypted folder ends here without a chunk, as it has no plain
  // content to read.
  if (!encrypted || directory) return {};
  FileHandle file(path, Win32::GENERIC_READ, Win32::OPEN_EXISTING, Win32::FILE_FLAG_OPEN_REPARSE_POINT,
                  Win32::FILE_SHARE_READ | Win32::FILE_SHARE_WRITE, token);
  // The file is opened before the stream is created, so a failed open leaves no empty chunk in the
  // sink.
  if (!file.IsValid()) return file.TakeLastError();
  std::unique_ptr<file_backup_stream> stream = request.sink->CreateStream(Backup::kPlainContentChunk);
  if (request.sink->HasError()) return request.sink->TakeLastError();
  return SaveFileTo(file, *stream, context);
}
