#pragma once

// The layer's lines to the core trace hook, all through one call: progress
// and debug lines under the layer's event code 0x49 (73), the additions of
// video cards and network adapters under 0x53 (83), and the few lines that
// carry no code. Levels are the core's named ones (Common::TRACE_LEVEL_...).

#include <cstdint>
#include <string_view>

#include "core/error/trace.h"

namespace VirtualWareRaw {

inline constexpr std::uint32_t kLayerTraceCode = 0x49;
inline constexpr std::uint32_t kAdapterTraceCode = 0x53;
inline constexpr std::uint32_t kNoTraceCode = 0;

inline void TraceLine(int level, std::wstring_view text, std::uint32_t code = kLayerTraceCode) noexcept {
  Common::TraceEvent(level, code, 0, text);
}

}  // namespace VirtualWareRaw
