#pragma once
#include <cstdint>

#include "platform/system/last_error.h"

// GetFileAttributesExW with GetFileExInfoStandard: the attributes, times and
// size of the entry itself (a symbolic link or junction is not followed).
namespace Platform {

struct WIN32_FILE_ATTRIBUTE_DATA {
  std::uint32_t dwFileAttributes = 0;
  std::uint64_t ftCreationTime = 0;  // FILETIME values: 100 ns since 1601
  std::uint64_t ftLastAccessTime = 0;
  std::uint64_t ftLastWriteTime = 0;
  std::uint64_t nFileSize = 0;
};

// False with the last error set (ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND).
bool GetFileAttributesExW(const wchar_t* path, WIN32_FILE_ATTRIBUTE_DATA& data);

}  // namespace Platform
