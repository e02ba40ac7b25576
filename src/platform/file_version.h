#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/last_error.h"

// The file version of a program file (PE image), read from the fixed part of
// its version resource the way the Windows Installer's file-version query
// (MsiGetFileVersion) reads it. The reader checks every offset against the
// file, so a damaged or hostile file gives an error, never a crash.
namespace Platform {

namespace Win32 {
inline constexpr std::uint32_t ERROR_INVALID_DATA = 13;
inline constexpr std::uint32_t ERROR_FILE_INVALID = 1006;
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

}  // namespace Platform
