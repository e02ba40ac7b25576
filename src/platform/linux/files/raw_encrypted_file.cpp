// The raw encrypted-file interface over the backup streams.
#include "platform/files/raw_encrypted_file.h"

#include <memory>
#include <vector>

#include "platform/files/backup_stream.h"
#include "platform/files/file_handle.h"
#include "platform/files/file_names.h"

namespace Platform {
namespace {

// The most bytes moved per callback, and the size of the buffer that both directions reuse.
constexpr std::uint32_t kPiece = 65536;

// What the opaque context pointer stands for. It owns the file handle until CloseEncryptedFileRaw,
// and the import flag ties it to one transfer direction.
struct RawContext {
  HANDLE file = nullptr;
  bool import = false;
};

}  // namespace

std::uint32_t OpenEncryptedFileRawW(const wchar_t* path, std::uint32_t flags, void** context) {
  if (context == nullptr || path == nullptr) return Win32::ERROR_INVALID_PARAMETER;
  *context = nullptr;
  if (path[0] == L'\0') return Win32::ERROR_PATH_NOT_FOUND;
  const bool import = (flags & Win32::CREATE_FOR_IMPORT) != 0;
  const bool folder = (flags & Win32::CREATE_FOR_DIR) != 0;
  // An import into a folder creates it first; one that already exists is accepted, so a restore
  // can be repeated.
  if (import && folder && !CreateDirectoryW(path) && GetLastError() != Win32::ERROR_ALREADY_EXISTS) {
    return GetLastError();
  }
  const std::uint32_t access = import ? (Win32::GENERIC_READ | Win32::GENERIC_WRITE) : Win32::GENERIC_READ;
  // CREATE_ALWAYS empties an existing file before an import. A folder was created above and can
  // only be opened.
  const std::uint32_t disposition = import && !folder ? Win32::CREATE_ALWAYS : Win32::OPEN_EXISTING;
  // Backup semantics are what allow a folder to be opened, and the reparse flag opens a link
  // itself instead of its target.
  const HANDLE file = CreateFileW(path, access, Win32::FILE_SHARE_READ, disposition,
                                  Win32::FILE_FLAG_BACKUP_SEMANTICS | Win32::FILE_FLAG_OPEN_REPARSE_POINT);
  if (file == nullptr) return GetLastError();
  *context = new RawContext{file, import};
  return Win32::ERROR_SUCCESS;
}

std::uint32_t ReadEncryptedFileRaw(PFE_EXPORT_FUNC callback, void* callbackContext, void* context) {
  auto* raw = static_cast<RawContext*>(context);
  // Contexts opened for import are refused, as WriteEncryptedFileRaw refuses those opened for
  // export.
  if (raw == nullptr || raw->import || callback == nullptr) return Win32::ERROR_INVALID_PARAMETER;
  std::vector<std::uint8_t> buffer(kPiece);
  // BackupRead keeps its position between calls behind this pointer, so the same variable must go
  // into each call of one transfer.
  void* stream = nullptr;
  std::uint32_t result = Win32::ERROR_SUCCESS;
  while (true) {
    std::uint32_t read = 0;
    if (!BackupRead(raw->file, buffer.data(), kPiece, &read, false, true, &stream)) {
      result = GetLastError();
      break;
    }
    // A successful read of no bytes marks the end. A callback error also ends the loop and becomes
    // the return value.
    if (read == 0) break;
    result = callback(buffer.data(), callbackContext, read);
    if (result != Win32::ERROR_SUCCESS) break;
  }
  // The abort call frees the stream state. The loop leaves only by break, so this line runs after
  // errors as well.
  BackupRead(raw->file, nullptr, 0, nullptr, true, false, &stream);
  return result;
}

std::uint32_t WriteEncryptedFileRaw(PFE_IMPORT_FUNC callback, void* callbackContext, void* context) {
  auto* raw = static_cast<RawContext*>(context);
  if (raw == nullptr || !raw->import || callback == nullptr) return Win32::ERROR_INVALID_PARAMETER;
  std::vector<std::uint8_t> buffer(kPiece);
  void* stream = nullptr;
  std::uint32_t result = Win32::ERROR_SUCCESS;
  while (true) {
    // Goes in as the room in the buffer and comes back as the bytes supplied; 0 ends the import
    // successfully.
    std::uint32_t length = kPiece;
    result = callback(buffer.data(), callbackContext, &length);
    if (result != Win32::ERROR_SUCCESS || length == 0) break;
    // A callback claiming more than the buffer holds would make BackupWrite read past its end.
    if (length > kPiece) {
      result = Win32::ERROR_INVALID_PARAMETER;
      break;
    }
    std::uint32_t written = 0;
    if (!BackupWrite(raw->file, buffer.data(), length, &written, false, true, &stream)) {
      result = GetLastError();
      break;
    }
  }
  // Releases the state kept in stream, on success and on failure alike.
  BackupWrite(raw->file, nullptr, 0, nullptr, true, false, &stream);
  return result;
}

// Accepts null. The context is freed here, so it must not be used or closed again.
void CloseEncryptedFileRaw(void* context) {
  auto* raw = static_cast<RawContext*>(context);
  if (raw == nullptr) return;
  CloseHandle(raw->file);
  delete raw;
}

}  // namespace Platform
