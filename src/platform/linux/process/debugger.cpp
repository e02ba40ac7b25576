/*
 * Answers whether a tracer is attached and builds the breakpoint and the runtime-check message on
 * top of that and a replaceable handler. The tracer is looked up afresh on each query. The handler
 * is an atomic pointer that is never null, because a null replacement becomes IgnoreAll.
 */
#include "platform/process/debugger.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace Platform {
namespace {

// Reads TracerPid from /proc/self/status with plain system calls: this runs in failing
// processes and in forked children, where allocation is best avoided.
long ReadTracerPid() noexcept {
  int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return 0;
  char buffer[4096];
  std::size_t used = 0;
  for (;;) {
    // One byte is kept back for the terminator that strstr needs.
    ssize_t n = ::read(fd, buffer + used, sizeof(buffer) - 1 - used);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      break;
    used += static_cast<std::size_t>(n);
    if (used == sizeof(buffer) - 1)
      break;
  }
  ::close(fd);
  buffer[used] = '\0';
  // The leading newline makes the match start at the beginning of a line.
  static constexpr char kKey[] = "\nTracerPid:";
  const char* found = std::strstr(buffer, kKey);
  return found ? std::strtol(found + sizeof(kKey) - 1, nullptr, 10) : 0;
}

int IgnoreAll(const char*, const char*) noexcept {
  return IDIGNORE;
}

constinit std::atomic<RuntimeCheckMessageBoxHandler> messageBoxHandler{&IgnoreAll};

}  // namespace

bool IsDebuggerPresent() noexcept {
  return ReadTracerPid() != 0;
}

void DebugBreak() noexcept {
  // Without a tracer, SIGTRAP would by default end the process, so nothing is raised.
  if (IsDebuggerPresent())
    std::raise(SIGTRAP);
}

int RuntimeCheckMessageBox(const char* text, const char* caption) noexcept {
  return messageBoxHandler.load()(text ? text : "", caption ? caption : "");
}

RuntimeCheckMessageBoxHandler SetRuntimeCheckMessageBoxHandlerForTesting(
    RuntimeCheckMessageBoxHandler handler) noexcept {
  return messageBoxHandler.exchange(handler ? handler : &IgnoreAll);
}

}  // namespace Platform
