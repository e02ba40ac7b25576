/*
 * Declares a per-thread error slot that accompanies a call's plain failure value, and the numbers
 * stored in it; HresultFromWin32 in the shell header turns the same numbers into HRESULTs.
 */
#pragma once
#include <cstdint>

// The calling thread's last Win32 error number, as GetLastError/SetLastError.
namespace Platform {

// Read it straight after the failing call, since a later call on the same thread may overwrite the
// number.
std::uint32_t GetLastError() noexcept;
void SetLastError(std::uint32_t code) noexcept;

// Win32 numbers the layer answers with; the full set lives with each facility.
namespace Win32 {
inline constexpr std::uint32_t ERROR_SUCCESS = 0;
inline constexpr std::uint32_t ERROR_INVALID_FUNCTION = 1;
// HresultFromWin32 maps 2 to 0x80070002, the shell's answer for a missing element or folder.
inline constexpr std::uint32_t ERROR_FILE_NOT_FOUND = 2;
inline constexpr std::uint32_t ERROR_PATH_NOT_FOUND = 3;
inline constexpr std::uint32_t ERROR_ACCESS_DENIED = 5;
inline constexpr std::uint32_t ERROR_INVALID_HANDLE = 6;
inline constexpr std::uint32_t ERROR_NOT_ENOUGH_MEMORY = 8;
inline constexpr std::uint32_t ERROR_INVALID_DATA = 13;
inline constexpr std::uint32_t ERROR_OUTOFMEMORY = 14;
inline constexpr std::uint32_t ERROR_SHARING_VIOLATION = 32;
inline constexpr std::uint32_t ERROR_LOCK_VIOLATION = 33;
inline constexpr std::uint32_t ERROR_HANDLE_EOF = 38;
inline constexpr std::uint32_t ERROR_NOT_SUPPORTED = 50;
inline constexpr std::uint32_t ERROR_BAD_NETPATH = 53;
inline constexpr std::uint32_t ERROR_FILE_EXISTS = 80;
// 87 is 0x57, so HresultFromWin32 yields 0x80070057, the same value as E_INVALIDARG.
inline constexpr std::uint32_t ERROR_INVALID_PARAMETER = 87;
inline constexpr std::uint32_t ERROR_BROKEN_PIPE = 109;
inline constexpr std::uint32_t ERROR_DISK_FULL = 112;
inline constexpr std::uint32_t ERROR_INSUFFICIENT_BUFFER = 122;
inline constexpr std::uint32_t ERROR_INVALID_NAME = 123;
inline constexpr std::uint32_t ERROR_ALREADY_EXISTS = 183;
inline constexpr std::uint32_t ERROR_NO_DATA = 232;
inline constexpr std::uint32_t ERROR_MORE_DATA = 234;
inline constexpr std::uint32_t ERROR_NO_MORE_ITEMS = 259;
// Differs from ERROR_TIMEOUT (1460), so a timeout check must compare with the number its call
// reports.
inline constexpr std::uint32_t WAIT_TIMEOUT = 258;
inline constexpr std::uint32_t ERROR_TIMEOUT = 1460;
}  // namespace Win32

}  // namespace Platform
