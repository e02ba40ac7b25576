#pragma once

// The one conversion of the views that the shared ones lack: the fault
// tolerance type as the views receive it, as text or index.

#include <cstdint>
#include <string_view>

namespace VirtualWareRaw::detail {

// "recordReplay" (or its index 1) 2, "checkpointing" (2) 1, else 0.
std::int32_t OwnFaultToleranceType(std::string_view text);

}  // namespace VirtualWareRaw::detail
