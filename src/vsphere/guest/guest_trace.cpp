/*
 * Turns an error location into named values and writes them with the text as one debug trace
 * event.
 */
#include "vsphere/guest/guest_trace.h"

#include "core/error/trace.h"
#include "core/strings/value_text.h"

namespace VirtualWareRaw {
namespace {

constexpr std::uint32_t kGuestTraceCode = 0x53;

}  // namespace

void TraceWithLocation(const Common::ErrorLocation& location, const std::wstring& text) {
  // Kept in named strings because the values below are built from their character pointers, which
  // must stay valid through the trace call.
  const std::string tag = Common::UInt64ToHexString(location.id);
  const std::string file = std::string(location.file ? location.file : "") + ":" + std::to_string(location.line);
  const Common::TraceNamedValue values[] = {
      {"tag", Common::TraceValue(tag.c_str())},
      {"file", Common::TraceValue(file.c_str())},
      {"function", Common::TraceValue(location.function ? location.function : "")},
  };
  // The last argument is the length of values and must change with it.
  Common::TraceEventWithData(Common::TRACE_LEVEL_DEBUG, kGuestTraceCode, 0, text, values, 3);
}

}  // namespace VirtualWareRaw
