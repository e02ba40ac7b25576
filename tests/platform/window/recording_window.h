#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/window/message_loop.h"
#include "platform/window/window.h"

// A window class that records the messages its windows get, per thread of the
// test; the user data may hold a hook that answers first.
namespace WindowTest {

struct Received {
  Platform::HWND window;
  std::uint32_t message;
  Platform::WPARAM wParam;
  Platform::LPARAM lParam;
};

using Hook = Platform::LRESULT (*)(Platform::HWND, std::uint32_t, Platform::WPARAM, Platform::LPARAM, bool& handled);

std::vector<Received>& Log();  // of the calling thread
void SetHook(Hook hook);  // for the calling thread's windows
// Registers the class "RecordingWindow" once.
void RegisterRecordingClass();
Platform::HWND MakeWindow(std::uint32_t style, Platform::HWND parent, Platform::RECT rect, std::intptr_t id = 0);
// The messages of one kind in the log, in order.
std::vector<Received> Only(std::uint32_t message);
// Runs messages until none is left (without waiting).
void Pump();
// A hook that fills the window's client area with the colour in its user data
// on WM_PAINT.
Platform::LRESULT FillWithUserDataColour(Platform::HWND window, std::uint32_t message, Platform::WPARAM,
                                         Platform::LPARAM, bool& handled);

}  // namespace WindowTest
