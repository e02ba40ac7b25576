#pragma once
#include <cstdint>

#include "platform/system/last_error.h"

// The raw interface of the encrypting file system, shaped like
// OpenEncryptedFileRawW, ReadEncryptedFileRaw, WriteEncryptedFileRaw and
// CloseEncryptedFileRaw. The host encrypts nothing, so the raw form of an
// entry is its backup stream sequence with security (platform/files/backup_stream.h):
// an export hands it to the callback in pieces of at most 64 KiB, an import
// applies what the callback hands back. Results are Win32 codes.
namespace Platform {

namespace Win32 {
inline constexpr std::uint32_t CREATE_FOR_IMPORT = 1;
inline constexpr std::uint32_t CREATE_FOR_DIR = 2;
}  // namespace Win32

// Export: (data, callback context, length) -> 0 to go on, else the code that
// ends the export. Import: (buffer, callback context, in/out length; 0 out
// ends the data) -> 0 to go on, else the code that ends the import.
using PFE_EXPORT_FUNC = std::uint32_t (*)(const std::uint8_t* data, void* callbackContext, std::uint32_t length);
using PFE_IMPORT_FUNC = std::uint32_t (*)(std::uint8_t* data, void* callbackContext, std::uint32_t* length);

// Opens an existing entry for export, or with CREATE_FOR_IMPORT creates a
// file (with CREATE_FOR_DIR a folder) for import, replacing a file there.
std::uint32_t OpenEncryptedFileRawW(const wchar_t* path, std::uint32_t flags, void** context);
std::uint32_t ReadEncryptedFileRaw(PFE_EXPORT_FUNC callback, void* callbackContext, void* context);
std::uint32_t WriteEncryptedFileRaw(PFE_IMPORT_FUNC callback, void* callbackContext, void* context);
void CloseEncryptedFileRaw(void* context);

}  // namespace Platform
