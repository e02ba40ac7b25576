#pragma once

// The file layer's error codes (module 0x0004) with their catalog texts, and
// the errors recorded for failed system calls.

#include "core/error/error.h"

#include <cstdint>

namespace FileError {

inline constexpr std::uint32_t kReadFailed = 0x40001;
inline constexpr std::uint32_t kEndOfFile = 0x40002;
inline constexpr std::uint32_t kWriteFailed = 0x40003;
inline constexpr std::uint32_t kDiskFull = 0x40004;
inline constexpr std::uint32_t kSeekFailed = 0x40005;
inline constexpr std::uint32_t kNotEnoughMemory = 0x40006;
inline constexpr std::uint32_t kOpenFailed = 0x40007;
inline constexpr std::uint32_t kDeleteFailed = 0x40008;
inline constexpr std::uint32_t kRenameFailed = 0x40009;
inline constexpr std::uint32_t kCreateFailed = 0x4000A;
inline constexpr std::uint32_t kDriveNotReady = 0x4000B;
inline constexpr std::uint32_t kReadOnly = 0x4000C;
inline constexpr std::uint32_t kCorrupted = 0x4000D;
inline constexpr std::uint32_t kNotSupported = 0x4000E;
inline constexpr std::uint32_t kCanceled = 0x4000F;
inline constexpr std::uint32_t kFileNotFound = 0x40011;
inline constexpr std::uint32_t kAlreadyExists = 0x40013;
inline constexpr std::uint32_t kAccessDenied = 0x40014;
inline constexpr std::uint32_t kNetworkDisconnected = 0x40015;
inline constexpr std::uint32_t kLockFailed = 0x40017;
// The backup streams' error; it has no text of its own.
inline constexpr std::uint32_t kBackupFailed = 0x40019;
inline constexpr std::uint32_t kRecoveryFailed = 0x4001A;
inline constexpr std::uint32_t kSecurityErrorOpeningForWrite = 0x40023;
inline constexpr std::uint32_t kAlternateStreamNotSupported = 0x40024;
inline constexpr std::uint32_t kInvalidHandle = 0x40025;
inline constexpr std::uint32_t kFileChanged = 0x40026;
inline constexpr std::uint32_t kPipeReaderClosed = 0x40027;
inline constexpr std::uint32_t kUsnEntryNotFound = 0x4002A;
inline constexpr std::uint32_t kUsnNoData = 0x4002B;
inline constexpr std::uint32_t kPathNotFound = 0x4002D;
inline constexpr std::uint32_t kInvalidFileObject = 0x40031;

// The catalog text of a file-layer code; null for a code without one.
const wchar_t* GetText(std::uint32_t code) noexcept;

// An error with the code and its catalog text.
Common::Error Make(Common::ErrorLocation location, std::uint32_t code) noexcept;

}  // namespace FileError

// The file-layer code for a Windows error (an HRESULT of the Win32 facility is
// reduced to its low 16 bits first); 0 when the error has no file-layer code.
std::uint32_t MapWin32ErrorToFileError(std::uint32_t windowsError) noexcept;

// The code and text an error for this Windows error gets: the file-layer ones
// when it maps, else the defaults.
struct FileErrorChoice {
  std::uint32_t code;
  const wchar_t* message;
};
FileErrorChoice ChooseWin32FileError(std::uint32_t windowsError, std::uint32_t defaultCode,
                                     const wchar_t* defaultMessage) noexcept;

// The error for a failed system call, from the calling thread's last Windows
// error: the mapped code and text when the error maps, else the defaults; the
// parameter "function" names the call; the Windows error is the cause.
// A zero code gives the empty error.
Common::Error MakeWin32FileError(Common::ErrorLocation location, const char* systemCall,
                                 std::uint32_t defaultCode, const wchar_t* defaultMessage) noexcept;
