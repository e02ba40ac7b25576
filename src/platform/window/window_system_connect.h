#pragma once

// Connects this window system to the callers below it that reach windows
// through platform/system/window_link.h (the core's Windows layer, the
// installer's relay windows). A program that shows windows calls it once when
// it starts, before anything asks for a window; calling it again does no harm.
namespace Platform {

void ConnectWindowSystem() noexcept;

}  // namespace Platform
