#pragma once

// The trace points the program registers, which the "trace" command lists
// and switches on or off. A trace point lives while it is registered.

#include <atomic>
#include <cstdint>
#include <functional>

namespace Logging {

struct TracePoint {
  std::uint32_t id = 0;
  std::atomic<std::uint32_t> count{0};
  std::atomic<bool> enabled{false};
  const char* function = "";
  const char* file = "";
  std::int32_t line = 0;
};

void RegisterTracePoint(TracePoint& point);
void UnregisterTracePoint(TracePoint& point);
// Visits the registered points in registration order, under the list's
// lock, until the visitor answers false.
void VisitTracePoints(const std::function<bool(TracePoint&)>& visit);

}  // namespace Logging
