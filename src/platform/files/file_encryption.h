#pragma once
#include <cstdint>

#include "platform/system/last_error.h"

// File encryption of the system, shaped like EncryptFileW and DecryptFileW.
// The host has no encrypting file system: an existing path answers
// ERROR_NOT_SUPPORTED, as a volume without encryption does; a missing one
// ERROR_FILE_NOT_FOUND or ERROR_PATH_NOT_FOUND.
namespace Platform {

bool EncryptFileW(const wchar_t* path);
bool DecryptFileW(const wchar_t* path, std::uint32_t reserved);

}  // namespace Platform
