#pragma once
#include <cstdint>

#include "platform/window/window_types.h"

// Per-thread message queues. PostMessageW works from any thread. SendMessageW
// calls the procedure directly on the window's own thread; from another thread
// the message is queued for the window's thread and the caller waits, handling
// messages sent to its own windows meanwhile. A thread that waits in
// GetMessageW or PeekMessageW handles sent messages before anything else, so a
// sender gets its answer also while the target runs a nested modal loop.
//
// Order of GetMessageW: sent messages, posted messages, WM_QUIT, due timers,
// then WM_PAINT for an invalidated visible window: painting happens when the
// queue is otherwise idle.
namespace Platform {

bool PostMessageW(HWND window, std::uint32_t message, WPARAM wParam, LPARAM lParam) noexcept;
// Posts to a thread's queue with no window; false when the thread has none.
bool PostThreadMessageW(std::uint32_t threadId, std::uint32_t message, WPARAM wParam,
                        LPARAM lParam) noexcept;
// 0 for an unknown window.
LRESULT SendMessageW(HWND window, std::uint32_t message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode) noexcept;

// Waits for the next message; false when it is WM_QUIT.
bool GetMessageW(MSG* message);
// Like GetMessageW without waiting; false when there is nothing.
bool PeekMessageW(MSG* message, std::uint32_t removeFlags);
LRESULT DispatchMessageW(const MSG& message);

// Runs the modal loop of a dialog: disables its owner, shows it and pumps
// messages through IsDialogMessageW until EndDialog, then hides it, enables
// the owner again and, unless the dialog's end moved the focus out of it,
// makes the owner active again (SetForegroundWindow). Returns the EndDialog
// result; -1 when WM_QUIT came first (posted again for the outer loop) or
// the window is unknown. Nests.
std::intptr_t RunModalLoop(HWND dialog);
bool EndDialog(HWND dialog, std::intptr_t result) noexcept;

// Dialog keys for windows inside the dialog: Tab and Shift+Tab move the focus
// among the visible, enabled WS_TABSTOP descendants in creation order, Enter
// sends the dialog WM_COMMAND IDOK, Escape IDCANCEL, unless the focused
// window's WM_GETDLGCODE asks for the key (DLGC_WANTTAB, DLGC_WANTALLKEYS).
// True when the message was handled.
bool IsDialogMessageW(HWND dialog, const MSG& message);

// Keyboard focus and mouse capture of the calling thread.
HWND SetFocus(HWND window);  // WM_KILLFOCUS to the old, WM_SETFOCUS to the new; returns the old
HWND GetFocus() noexcept;
// Makes the window's top-level window (the window itself when it is one)
// the active one, as Win32 does when a window becomes active again: the
// focus goes back to the window of it that had the focus last, when that one
// is still shown and enabled; else the top-level window takes it, unless one
// of its windows has it. Its place on the screen does not change. False for
// an unknown window or one of another thread.
bool SetForegroundWindow(HWND window);
HWND SetCapture(HWND window);  // returns the previous holder
bool ReleaseCapture();  // WM_CAPTURECHANGED to the holder
HWND GetCapture() noexcept;
// Shift and Ctrl state as the thread's key messages left it.
bool IsShiftDown() noexcept;
bool IsControlDown() noexcept;

// Timers on Platform::GetTickCount64 (which tests replace with their clock):
// a due timer gives WM_TIMER with its id once, then it is due again after its
// elapse from that moment. Setting an existing id restarts it.
bool SetTimer(HWND window, std::uintptr_t id, std::uint32_t elapseMs) noexcept;
bool KillTimer(HWND window, std::uintptr_t id) noexcept;

// Adds a rectangle (client coordinates; null for all) to the update region.
bool InvalidateRect(HWND window, const RECT* rect) noexcept;
bool ValidateRect(HWND window) noexcept;
bool GetUpdateRect(HWND window, RECT* rect) noexcept;  // false when nothing is invalid
// Sends WM_PAINT at once when the window is invalid.
bool UpdateWindow(HWND window);

}  // namespace Platform
