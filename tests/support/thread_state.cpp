/*
 * Observes the process's threads through /proc/self/task, where Linux keeps one folder per thread,
 * named by its id.
 */
#include "support/thread_state.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "support/file_text.h"
#include "support/poll_until.h"

namespace TestSupport {

pid_t CurrentThreadId() { return static_cast<pid_t>(::syscall(SYS_gettid)); }

bool WaitUntilThreadSleeps(pid_t thread) {
  const std::string stat = "/proc/self/task/" + std::to_string(thread) + "/stat";
  // 5000 rounds with a pause of 1 ms make the five seconds, plus the time the reads take.
  for (int i = 0; i < 5000; ++i) {
    const std::string text = ReadFile(stat);
    // The state follows the command name, which may hold anything up to ')'.
    const std::size_t end = text.rfind(')');
    if (end == std::string::npos || end + 2 >= text.size()) return false;
    // In "7 (a) b) S 1" the last ')' is at 7, so the state is at 9, past one space.
    if (text[end + 2] == 'S') return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

std::size_t ThreadsOfThisProcess() {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++count;
  return count;
}

// Polls every millisecond, as the count can lag behind a join.
bool ThreadsComeDownTo(std::size_t count) {
  return PollUntil([count] { return ThreadsOfThisProcess() <= count; }, std::chrono::seconds(1),
                   std::chrono::milliseconds(1));
}

}  // namespace TestSupport
