#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// The window system reached from code below it. The window system is a
// library of its own (platform_window, over cairo and pango) that only
// programs that draw link; the core's Windows layer and the installer's relay
// windows sit below it and may not link it. A program that draws connects the
// window system when it starts (Platform::ConnectWindowSystem,
// platform/window/window_system_connect.h); from then on the calls here reach
// it. Before that, and in programs without windows, each call sets
// ERROR_CALL_NOT_IMPLEMENTED and answers its failure value.
//
// The handle and message types are the window system's own
// (platform/window/window_types.h uses these).
namespace Platform {

struct WindowTag;
// Opaque; null is no window. A destroyed window's handle is never reused, so a
// stale handle is simply unknown.
using HWND = WindowTag*;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using WNDPROC = LRESULT (*)(HWND, std::uint32_t, WPARAM, LPARAM);

// A rectangle of the screen in pixels, right and bottom outside it.
struct ScreenArea {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
};

struct MSG {
  HWND hwnd = nullptr;
  std::uint32_t message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

namespace WindowLink {

// The window system's entry points, as platform/window/window.h,
// platform/window/message_loop.h and platform/window/shell_open.h declare them.
struct Calls {
  bool (*registerClass)(std::wstring_view className, WNDPROC procedure) noexcept;
  HWND (*createWindow)(std::uint32_t exStyle, std::wstring_view className, std::wstring_view title,
                       std::uint32_t style, std::int32_t x, std::int32_t y, std::int32_t width,
                       std::int32_t height, HWND parent, std::intptr_t id) noexcept;
  bool (*destroyWindow)(HWND window) noexcept;
  bool (*isWindow)(HWND window) noexcept;
  std::uint32_t (*windowThreadId)(HWND window) noexcept;
  std::intptr_t (*getWindowLongPtr)(HWND window, int index) noexcept;
  std::intptr_t (*setWindowLongPtr)(HWND window, int index, std::intptr_t value) noexcept;
  bool (*setWindowText)(HWND window, std::wstring_view text) noexcept;
  LRESULT (*defWindowProc)(HWND window, std::uint32_t message, WPARAM wParam, LPARAM lParam);
  LRESULT (*sendMessage)(HWND window, std::uint32_t message, WPARAM wParam, LPARAM lParam);
  bool (*postMessage)(HWND window, std::uint32_t message, WPARAM wParam, LPARAM lParam) noexcept;
  bool (*peekMessage)(MSG* message, std::uint32_t removeFlags);
  LRESULT (*dispatchMessage)(const MSG& message);
  std::intptr_t (*shellExecute)(HWND owner, const std::wstring& verb, const std::wstring& file,
                                const std::wstring& parameters, const std::wstring& directory, int show);
  ScreenArea (*workArea)() noexcept;
};

// Called by the window system itself; the table must live as long as the
// process. Null disconnects (tests of the unconnected answers).
void Connect(const Calls* calls) noexcept;
bool IsConnected() noexcept;

// Each forwards to the window system (see the header comment for the
// unconnected answer: false, null or 0).
bool RegisterClassW(std::wstring_view className, WNDPROC procedure) noexcept;
HWND CreateWindowExW(std::uint32_t exStyle, std::wstring_view className, std::wstring_view title,
                     std::uint32_t style, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                     HWND parent, std::intptr_t id) noexcept;
bool DestroyWindow(HWND window) noexcept;
bool IsWindow(HWND window) noexcept;
std::uint32_t GetWindowThreadId(HWND window) noexcept;
std::intptr_t GetWindowLongPtrW(HWND window, int index) noexcept;
std::intptr_t SetWindowLongPtrW(HWND window, int index, std::intptr_t value) noexcept;
bool SetWindowTextW(HWND window, std::wstring_view text) noexcept;
LRESULT DefWindowProcW(HWND window, std::uint32_t message, WPARAM wParam, LPARAM lParam);
LRESULT SendMessageW(HWND window, std::uint32_t message, WPARAM wParam, LPARAM lParam);
bool PostMessageW(HWND window, std::uint32_t message, WPARAM wParam, LPARAM lParam) noexcept;
bool PeekMessageW(MSG* message, std::uint32_t removeFlags);
LRESULT DispatchMessageW(const MSG& message);
// The shell-open service's answer: above 32 when the installed opener took the
// request, SE_ERR_NOASSOC (31) when there is none; unconnected, 0.
std::intptr_t ShellExecuteW(HWND owner, const std::wstring& verb, const std::wstring& file,
                            const std::wstring& parameters, const std::wstring& directory, int show);
// The part of the screen windows may use (SPI_GETWORKAREA); false unconnected.
bool GetWorkArea(ScreenArea* area) noexcept;

}  // namespace WindowLink
}  // namespace Platform
