#pragma once
#include <cstdint>

namespace Common {

// The function a thread runs: takes its argument, returns the thread's result.
using ThreadFunction = std::uint32_t (*)(void* argument);

// Thread priority levels of the library's own scale.
inline constexpr int THREAD_PRIORITY_LEVEL_IDLE = 0;
inline constexpr int THREAD_PRIORITY_LEVEL_BELOW_NORMAL = 1;
inline constexpr int THREAD_PRIORITY_LEVEL_NORMAL = 2;
inline constexpr int THREAD_PRIORITY_LEVEL_ABOVE_NORMAL = 3;

// The result of a thread whose function has not returned (or never ran).
inline constexpr std::uint32_t THREAD_RESULT_NONE = 0xFFFFFFFF;

// A started thread or pooled job. Destroying the accessor neither stops nor
// waits for the thread.
class ThreadAccessor {
 public:
  virtual ~ThreadAccessor() = default;
  // True when the thread ended within the time (see each implementation).
  virtual bool Wait(std::uint32_t milliseconds) = 0;
  // Waits without limit; returns the wait result.
  virtual std::uint32_t Join() = 0;
  virtual void Terminate() = 0;
  virtual std::uint64_t GetId() = 0;
  virtual void SetPriority(int level) = 0;
  virtual int GetPriority() = 0;
  // THREAD_RESULT_NONE until the function has returned.
  virtual std::uint32_t GetResult() = 0;
};

}  // namespace Common
