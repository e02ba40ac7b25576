/*
 * Offers Windows-style named pipes over Unix stream sockets that live in a "pipe" folder under the
 * machine root. NamedPipeHostPath maps a pipe name to a socket path for both sides. A client
 * checks the folder's owner before it connects and the server's user afterwards; a server creates
 * the folder, binds, listens and then accepts. Data moves as a plain byte stream, so message
 * boundaries are not kept. Failures are reported through the last error as Windows codes.
 */
#include "platform/net/named_pipe.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/system/last_error.h"
#include "platform/machine/machine_root.h"

namespace Platform {
namespace {

constexpr char kPipePrefix[] = "\\\\.\\";

// The word must be given in lower case, as only the text is folded, and only its ASCII letters.
bool EqualsNoCase(const std::string& text, const char* word) {
  if (text.size() != std::strlen(word)) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != word[i]) return false;
  }
  return true;
}

std::string PipeFolder() { return GetMachineRoot() + "/pipe"; }

bool MakeSocketAddress(const std::string& hostPath, sockaddr_un& address) {
  std::memset(&address, 0, sizeof(address));
  address.sun_family = AF_UNIX;
  // A path as long as the field is refused too, so that at least one zero byte from the memset
  // ends it.
  if (hostPath.size() >= sizeof(address.sun_path)) return false;
  std::memcpy(address.sun_path, hostPath.data(), hostPath.size());
  return true;
}

// The pipe folder must belong to the owner of the machine root and be closed
// to everyone else; the owner's uid, or -1 with the last error set.
long long TrustedOwner() {
  struct stat root {};
  struct stat folder {};
  // The folder is examined with lstat, so a symbolic link in its place is seen as a link and
  // refused as no directory.
  if (::stat(GetMachineRoot().c_str(), &root) != 0 || ::lstat(PipeFolder().c_str(), &folder) != 0) {
    SetLastError(Win32::ERROR_FILE_NOT_FOUND);
    return -1;
  }
  // Of the mode only the write bits of group and others count: 0755 passes, 0775 does not.
  if (!S_ISDIR(folder.st_mode) || folder.st_uid != root.st_uid || (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    SetLastError(Win32::ERROR_ACCESS_DENIED);
    return -1;
  }
  return static_cast<long long>(root.st_uid);
}

// Asks the kernel for the user on the other end of the connected socket, and accepts the machine
// root's owner or root. If the question fails, the answer is no.
bool ServerTrusted(int fd, long long owner) {
  ucred credentials {};
  socklen_t length = sizeof(credentials);
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) return false;
  return static_cast<long long>(credentials.uid) == owner || credentials.uid == 0;
}

std::uint32_t ConnectError(int error) {
  switch (error) {
    case ENOENT:
    // A refused connection means the socket file is there but nobody listens on it, which to a
    // client is the same as a missing pipe.
    case ECONNREFUSED:
    case ENOTDIR:
      return Win32::ERROR_FILE_NOT_FOUND;
    // A non-blocking connect to a Unix socket gives EAGAIN when the server's backlog is full.
    case EAGAIN:
      return Win32::ERROR_PIPE_BUSY;
    case EACCES:
    case EPERM:
      return Win32::ERROR_ACCESS_DENIED;
    default:
      return Win32::ERROR_INVALID_FUNCTION;
  }
}

int Fd(PIPE_HANDLE pipe) { return static_cast<int>(pipe); }

}  // namespace

// For \\.\pipe\abc the prefix is 4 characters, the next backslash is at index 8 and the name is
// "abc", which maps to "/pipe/abc" under the machine root. Only the word "pipe" ignores case.
// hostPath is set only on success.
bool NamedPipeHostPath(const std::string& pipePath, std::string& hostPath) {
  const std::size_t prefix = sizeof(kPipePrefix) - 1;
  const std::size_t slash = pipePath.find('\\', prefix);
  if (pipePath.compare(0, prefix, kPipePrefix) != 0 || slash == std::string::npos ||
      !EqualsNoCase(pipePath.substr(prefix, slash - prefix), "pipe")) {
    SetLastError(Win32::ERROR_INVALID_NAME);
    return false;
  }
  const std::string name = pipePath.substr(slash + 1);
  sockaddr_un probe {};
  const std::string path = PipeFolder() + "/" + name;
  // The name must be a single path component, or it could lead out of the pipe folder. A zero byte
  // would cut the path short at the system call, and a path too long for a socket address is
  // refused here, so callers need not check that again.
  if (name.empty() || name == "." || name == ".." || name.find_first_of("\\/", 0) != std::string::npos ||
      name.find('\0') != std::string::npos || !MakeSocketAddress(path, probe)) {
    SetLastError(Win32::ERROR_INVALID_NAME);
    return false;
  }
  hostPath = path;
  return true;
}

// The socket connects in non-blocking mode and is switched back to blocking once the server is
// accepted, since ReadNamedPipe and WriteNamedPipe expect to wait. Exceptions, such as a failed
// allocation, are turned into an error code because the function is noexcept.
PIPE_HANDLE OpenNamedPipe(const std::string& pipePath) noexcept {
  try {
    std::string hostPath;
    if (!NamedPipeHostPath(pipePath, hostPath)) return INVALID_PIPE_HANDLE;
    const long long owner = TrustedOwner();
    if (owner < 0) return INVALID_PIPE_HANDLE;
    sockaddr_un address {};
    MakeSocketAddress(hostPath, address);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
      SetLastError(Win32::ERROR_NOT_ENOUGH_MEMORY);
      return INVALID_PIPE_HANDLE;
    }
    // Non-blocking, so a server with a full backlog answers busy at once.
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
      // Closing the socket may change errno, so it is kept first.
      const int error = errno;
      ::close(fd);
      SetLastError(ConnectError(error));
      return INVALID_PIPE_HANDLE;
    }
    if (!ServerTrusted(fd, owner)) {
      ::close(fd);
      SetLastError(Win32::ERROR_ACCESS_DENIED);
      return INVALID_PIPE_HANDLE;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    SetLastError(Win32::ERROR_SUCCESS);
    return fd;
  } catch (...) {
    SetLastError(Win32::ERROR_NOT_ENOUGH_MEMORY);
    return INVALID_PIPE_HANDLE;
  }
}

// Repeats until everything is sent, as one send may take only a part. On failure written tells how
// many bytes had already gone out.
bool WriteNamedPipe(PIPE_HANDLE pipe, const void* data, std::uint32_t size, std::uint32_t& written) noexcept {
  written = 0;
  const char* bytes = static_cast<const char*>(data);
  while (written < size) {
    // Without MSG_NOSIGNAL a closed peer would raise SIGPIPE, which by default ends the process.
    const ssize_t sent = ::send(Fd(pipe), bytes + written, size - written, MSG_NOSIGNAL);
    if (sent < 0) {
      if (errno == EINTR) continue;
      SetLastError(errno == EBADF || errno == ENOTSOCK ? Win32::ERROR_INVALID_HANDLE : Win32::ERROR_NO_DATA);
      return false;
    }
    written += static_cast<std::uint32_t>(sent);
  }
  return true;
}

bool PeekNamedPipe(PIPE_HANDLE pipe, std::uint32_t& available) noexcept {
  available = 0;
  int count = 0;
  if (::ioctl(Fd(pipe), FIONREAD, &count) != 0) {
    SetLastError(Win32::ERROR_INVALID_HANDLE);
    return false;
  }
  if (count > 0) {
    available = static_cast<std::uint32_t>(count);
    return true;
  }
  char probe = 0;
  // A count of 0 fits both an idle and a closed pipe, so one byte is peeked at without waiting: a
  // result of 0 means the peer has closed, EAGAIN that nothing has come yet. A byte arriving just
  // now is left for the next call to count.
  const ssize_t peeked = ::recv(Fd(pipe), &probe, 1, MSG_PEEK | MSG_DONTWAIT);
  if (peeked == 0 || (peeked < 0 && errno != EAGAIN && errno != EINTR)) {
    SetLastError(Win32::ERROR_BROKEN_PIPE);
    return false;
  }
  return true;
}

// Waits for data and returns what is there, which may be less than size; a caller that needs an
// exact amount must loop.
bool ReadNamedPipe(PIPE_HANDLE pipe, void* buffer, std::uint32_t size, std::uint32_t& read) noexcept {
  read = 0;
  for (;;) {
    const ssize_t got = ::recv(Fd(pipe), buffer, size, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      SetLastError(got == 0 || errno != EBADF ? Win32::ERROR_BROKEN_PIPE : Win32::ERROR_INVALID_HANDLE);
      return false;
    }
    read = static_cast<std::uint32_t>(got);
    return true;
  }
}

void CloseNamedPipe(PIPE_HANDLE pipe) noexcept {
  if (pipe != INVALID_PIPE_HANDLE) ::close(Fd(pipe));
}

PIPE_HANDLE CreateNamedPipeListener(const std::string& pipePath, int backlog) noexcept {
  try {
    std::string hostPath;
    if (!NamedPipeHostPath(pipePath, hostPath)) return INVALID_PIPE_HANDLE;
    // Mode 0700 meets the write-bit test in TrustedOwner. A folder that exists already is used as
    // it is.
    if (::mkdir(PipeFolder().c_str(), 0700) != 0 && errno != EEXIST) {
      SetLastError(Win32::ERROR_ACCESS_DENIED);
      return INVALID_PIPE_HANDLE;
    }
    sockaddr_un address {};
    MakeSocketAddress(hostPath, address);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
      SetLastError(Win32::ERROR_NOT_ENOUGH_MEMORY);
      return INVALID_PIPE_HANDLE;
    }
    ::unlink(hostPath.c_str());
    // bind fails if the path exists, so a socket file left by an earlier server has to be unlinked
    // first.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 || ::listen(fd, backlog) != 0) {
      ::close(fd);
      SetLastError(Win32::ERROR_ACCESS_DENIED);
      return INVALID_PIPE_HANDLE;
    }
    return fd;
  } catch (...) {
    SetLastError(Win32::ERROR_NOT_ENOUGH_MEMORY);
    return INVALID_PIPE_HANDLE;
  }
}

// Blocks until a client connects. The new descriptor is the caller's to close, and the listener
// stays open for more clients.
PIPE_HANDLE AcceptNamedPipe(PIPE_HANDLE listener) noexcept {
  for (;;) {
    const int fd = ::accept4(Fd(listener), nullptr, nullptr, SOCK_CLOEXEC);
    if (fd >= 0) return fd;
    if (errno == EINTR) continue;
    SetLastError(Win32::ERROR_BROKEN_PIPE);
    return INVALID_PIPE_HANDLE;
  }
}

// Ends both directions and wakes a thread blocked in ReadNamedPipe, but keeps the descriptor, so
// CloseNamedPipe is still needed.
void ShutdownNamedPipe(PIPE_HANDLE pipe) noexcept {
  if (pipe != INVALID_PIPE_HANDLE) ::shutdown(Fd(pipe), SHUT_RDWR);
}

}  // namespace Platform
