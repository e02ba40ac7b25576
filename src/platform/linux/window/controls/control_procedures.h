#pragma once
#include "platform/window/window_types.h"

// The window procedures of the system's control classes "EDIT" and
// "RichEdit20W" (platform/window/controls.h says what they do).
namespace Platform::WindowSystem {

LRESULT EditControlProcedure(HWND window, std::uint32_t message, WPARAM wParam, LPARAM lParam);
LRESULT RichEditControlProcedure(HWND window, std::uint32_t message, WPARAM wParam, LPARAM lParam);

}  // namespace Platform::WindowSystem
