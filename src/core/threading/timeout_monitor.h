#pragma once
#include <cstdint>
#include <memory>

namespace Common {

class TimeoutImpl;

// Fires due timers on one pool thread. It exists while at least one timer
// holds it; a later timer starts a new one.
class TimeoutMonitor {
 public:
  struct Data;

  // The current monitor, made (with its thread) when there is none. Throws
  // Common::Error when the thread cannot be started.
  static std::shared_ptr<TimeoutMonitor> Get();

  explicit TimeoutMonitor(std::shared_ptr<Data> data) noexcept;
  // Stops the thread and joins it (unless called on it).
  ~TimeoutMonitor();
  TimeoutMonitor(const TimeoutMonitor&) = delete;
  TimeoutMonitor& operator=(const TimeoutMonitor&) = delete;

  // Under the timer's mutex; fixed deadlines, ordered by deadline, then by
  // address.
  void Add(const std::shared_ptr<TimeoutImpl>& timer);
  void Remove(const std::shared_ptr<TimeoutImpl>& timer);

 private:
  static std::uint32_t ThreadProc(void* data);

  std::shared_ptr<Data> Shared;
};

}  // namespace Common
