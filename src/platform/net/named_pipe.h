#pragma once
#include <cstdint>
#include <string>

// Named pipes "\\.\pipe\NAME" of the emulated machine: Unix stream sockets at
// <machine root>/pipe/NAME. The client side answers as Windows does: a pipe
// that does not exist (or has no listening server) is ERROR_FILE_NOT_FOUND, a
// server whose instances are all taken is ERROR_PIPE_BUSY. A client only talks
// to a server of the machine's owner (or root), and only when the pipe folder
// belongs to that owner and no one else may write to it: anything else is
// ERROR_ACCESS_DENIED, so no other account can stand in for a service.
namespace Platform {

namespace Win32 {
inline constexpr std::uint32_t ERROR_PIPE_BUSY = 231;
}  // namespace Win32

using PIPE_HANDLE = std::int64_t;
inline constexpr PIPE_HANDLE INVALID_PIPE_HANDLE = -1;

// The socket path of a pipe path "\\.\pipe\NAME" (the "pipe" element without
// regard to case). False with ERROR_INVALID_NAME for any other form, a name
// holding a separator, "." or "..", or one too long for a socket path.
bool NamedPipeHostPath(const std::string& pipePath, std::string& hostPath);

// CreateFileA(OPEN_EXISTING) of a pipe: a connected client end, or
// INVALID_PIPE_HANDLE with the last error set. Never waits for a free instance.
PIPE_HANDLE OpenNamedPipe(const std::string& pipePath) noexcept;

// WriteFile: writes all bytes; false with ERROR_NO_DATA when the other end is gone.
bool WriteNamedPipe(PIPE_HANDLE pipe, const void* data, std::uint32_t size, std::uint32_t& written) noexcept;

// PeekNamedPipe with no buffer: the bytes that can be read now without
// blocking; false with ERROR_BROKEN_PIPE once the other end has closed and
// nothing is left.
bool PeekNamedPipe(PIPE_HANDLE pipe, std::uint32_t& available) noexcept;

// ReadFile: blocks until some bytes come; false with ERROR_BROKEN_PIPE at the end.
bool ReadNamedPipe(PIPE_HANDLE pipe, void* buffer, std::uint32_t size, std::uint32_t& read) noexcept;

void CloseNamedPipe(PIPE_HANDLE pipe) noexcept;

// The server side, for the stand-in services of the tests: listens on the
// pipe (making the pipe folder, mode 0700, when missing) with the given
// backlog of waiting clients. INVALID_PIPE_HANDLE with the last error set.
PIPE_HANDLE CreateNamedPipeListener(const std::string& pipePath, int backlog) noexcept;
// Waits for the next client; its end of the pipe, or INVALID_PIPE_HANDLE.
PIPE_HANDLE AcceptNamedPipe(PIPE_HANDLE listener) noexcept;
// Ends both directions: a read, write or accept blocked on the handle returns.
void ShutdownNamedPipe(PIPE_HANDLE pipe) noexcept;

}  // namespace Platform
