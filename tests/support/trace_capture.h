#pragma once

// Records the codes of the errors traced at the warning level while alive.

#include <cstdint>
#include <vector>

#include "core/error/trace.h"

namespace TestSupport {

class TraceCapture {
 public:
  TraceCapture() {
    Traced().clear();
    previous_ = Common::SetTraceErrorCallback([](int level, const Common::Error& e) {
      if (level == 3) Traced().push_back(e.GetCode());
    });
  }
  ~TraceCapture() { Common::SetTraceErrorCallback(previous_); }
  TraceCapture(const TraceCapture&) = delete;
  TraceCapture& operator=(const TraceCapture&) = delete;

  // The callback is a plain function pointer, so the record is process-wide.
  static std::vector<std::uint32_t>& Traced() {
    static std::vector<std::uint32_t> traced;
    return traced;
  }

 private:
  Common::TraceErrorCallback previous_;
};

}  // namespace TestSupport
