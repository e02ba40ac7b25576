/*
 * Implements Windows-style anonymous pipes on a Linux pipe. CreatePipe wraps the two descriptors
 * in handle objects that own them, and ReadPipe and WritePipe look the object up from its handle
 * and work on its descriptor. Failures of the system calls are mapped from errno to a Win32 code
 * in the last error.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/linux/process/pipe_object.h"
#include "platform/process/process.h"
#include "platform/process/sigpipe_guard.h"

namespace Platform {
namespace {

std::uint32_t ErrnoToWin32(int error) {
  switch (error) {
    case EMFILE:
    case ENFILE:
    case ENOMEM: return Win32::ERROR_NOT_ENOUGH_MEMORY;
    case EBADF: return Win32::ERROR_INVALID_HANDLE;
    case EPIPE: return Win32::ERROR_NO_DATA;
    default: return Win32::ERROR_INVALID_FUNCTION;
  }
}

}  // namespace

namespace Detail {

PipeObject::~PipeObject() {
  if (fd >= 0) ::close(fd);
}

}  // namespace Detail

bool CreatePipe(HANDLE& readEnd, HANDLE& writeEnd) {
  readEnd = writeEnd = nullptr;
  int fds[2];
  // O_CLOEXEC keeps both ends out of programs started by exec. A write end inherited by accident
  // would stay open there, and the reader would never see the end of the data.
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    SetLastError(ErrnoToWin32(errno));
    return false;
  }
  // Each object closes its descriptor; one that was never made leaves the
  // descriptor to us.
  readEnd = Detail::CreateObject<Detail::PipeObject>(fds[0]);
  if (readEnd == nullptr) {
    ::close(fds[0]);
    ::close(fds[1]);
    return false;
  }
  writeEnd = Detail::CreateObject<Detail::PipeObject>(fds[1]);
  if (writeEnd == nullptr) {
    ::close(fds[1]);
    CloseHandle(readEnd);
    readEnd = nullptr;
    return false;
  }
  return true;
}

bool ReadPipe(HANDLE readEnd, void* buffer, std::uint32_t size, std::uint32_t* done) {
  if (done != nullptr) *done = 0;
  auto pipe = Detail::LookupHandleAs<Detail::PipeObject>(readEnd);
  if (!pipe) return false;
  ssize_t count;
  do {
    count = ::read(pipe->fd, buffer, size);
  } while (count < 0 && errno == EINTR);
  if (count < 0) {
    SetLastError(ErrnoToWin32(errno));
    return false;
  }
  // A read that returns 0 for a nonzero size means no write end is open any more, which is
  // reported as a broken pipe. A read of size 0 that returns 0 is a success.
  if (count == 0 && size != 0) {
    SetLastError(Win32::ERROR_BROKEN_PIPE);
    return false;
  }
  if (done != nullptr) *done = static_cast<std::uint32_t>(count);
  return true;
}

bool WritePipe(HANDLE writeEnd, const void* data, std::uint32_t size, std::uint32_t* done) {
  if (done != nullptr) *done = 0;
  auto pipe = Detail::LookupHandleAs<Detail::PipeObject>(writeEnd);
  if (!pipe) return false;
  SigpipeGuard guard;
  const auto* bytes = static_cast<const char*>(data);
  std::uint32_t written = 0;
  // One write may take only part of the data, so the loop goes on from what was taken. If 100
  // bytes are asked and 60 are taken, the next call offers the other 40.
  while (written < size) {
    const ssize_t count = ::write(pipe->fd, bytes + written, size - written);
    if (count < 0) {
      if (errno == EINTR) continue;
      SetLastError(ErrnoToWin32(errno));
      // Bytes that went out before the failure are still reported.
      if (done != nullptr) *done = written;
      return false;
    }
    written += static_cast<std::uint32_t>(count);
  }
  if (done != nullptr) *done = written;
  return true;
}

}  // namespace Platform
