#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/system/last_error.h"

// The file version of a program file (PE image), read from the fixed part of
// its version resource the way the Windows Installer's file-version query
// (MsiGetFileVersion) reads it. The reader checks every offset against the
// file, so a damaged or hostile file gives an error, never a crash.
namespace Platform {

namespace Win32 {
inline constexpr std::uint32_t ERROR_FILE_INVALID = 1006;
inline constexpr std::uint32_t ERROR_RESOURCE_TYPE_NOT_FOUND = 1813;
}  // namespace Win32

// The four 16-bit parts of VS_FIXEDFILEINFO's file version.
struct FileVersionNumbers {
  std::uint16_t major = 0;
  std::uint16_t minor = 0;
  std::uint16_t build = 0;
  std::uint16_t revision = 0;
};

// Reads the file version from an image in memory: ERROR_SUCCESS,
// ERROR_FILE_INVALID when it is no PE image or has no version resource,
// ERROR_INVALID_DATA when the version resource is malformed.
std::uint32_t ReadPeFileVersion(const std::uint8_t* image, std::size_t size, FileVersionNumbers& version);

// The version text "major.minor.build.revision" of the file at a Windows
// path. *size is the buffer's size in characters; on success it becomes the
// text's length. A too small buffer gives ERROR_MORE_DATA with the length
// needed (without the NUL). Missing file: ERROR_FILE_NOT_FOUND or
// ERROR_PATH_NOT_FOUND; otherwise as ReadPeFileVersion. The language is not
// offered: the installer never asks it.
std::uint32_t MsiGetFileVersion(const wchar_t* path, wchar_t* version, std::uint32_t* size);

// GetFileVersionInfoSizeW: the size of the file's VS_VERSIONINFO block; 0
// with the last error (ERROR_FILE_NOT_FOUND or ERROR_PATH_NOT_FOUND for a
// missing file, else as ReadPeFileVersion) when there is none.
std::uint32_t GetFileVersionInfoSize(const wchar_t* path);
// GetFileVersionInfoW: copies the block into data (size bytes); false with the
// last error when it cannot, ERROR_INSUFFICIENT_BUFFER when it is cut short.
bool GetFileVersionInfo(const wchar_t* path, std::uint32_t size, void* data);
// VerQueryValueW for the root block "\" only: *value points at the root's
// value (the VS_FIXEDFILEINFO, 52 bytes) and *length is its length; a root
// without a value answers null and 0. Other blocks answer
// ERROR_RESOURCE_TYPE_NOT_FOUND; a malformed block ERROR_INVALID_DATA.
bool VerQueryValue(const void* block, std::uint32_t blockSize, const std::wstring& subBlock, const void** value,
                   std::uint32_t* length);

}  // namespace Platform
