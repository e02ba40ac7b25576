/*
 * Keeps the addresses of registered trace points in one process-wide list behind one mutex.
 * Registering appends, unregistering erases, and visiting calls out with the mutex held, so a
 * visitor must not register or unregister points itself.
 */
#include "logging/manager/trace_points.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace Logging {
namespace {

std::mutex& Lock() {
  static std::mutex lock;
  return lock;
}

std::vector<TracePoint*>& Points() {
  static std::vector<TracePoint*> points;
  return points;
}

}  // namespace

void RegisterTracePoint(TracePoint& point) {
  std::lock_guard<std::mutex> hold(Lock());
  Points().push_back(&point);
}

void UnregisterTracePoint(TracePoint& point) {
  std::lock_guard<std::mutex> hold(Lock());
  auto& points = Points();
  // Removes each entry for this point, so one registered twice is gone after a single call.
  points.erase(std::remove(points.begin(), points.end(), &point), points.end());
}

void VisitTracePoints(const std::function<bool(TracePoint&)>& visit) {
  std::lock_guard<std::mutex> hold(Lock());
  for (TracePoint* point : Points()) {
    if (!visit(*point)) return;
  }
}

}  // namespace Logging
