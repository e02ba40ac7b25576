#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/window/window_types.h"

// Windows in a handle table, shaped like Win32: classes registered by name
// with their window procedure, styles, parent and children (children are kept
// in creation order, which is also their z-order from the bottom and the
// dialog tab order), rectangles, enable and visible state, text, user data and
// subclassing. A window belongs to the thread that created it; its messages
// are delivered on that thread (platform/window/message_loop.h).
//
// Rectangles of child windows are in the client coordinates of the parent;
// those of top-level windows in screen coordinates. Windows have no frame: the
// client area is the whole window.
namespace Platform {

// Registers (or registers again, harmlessly) a class. Names match without case.
// False for an empty name or a null procedure.
bool RegisterClassW(std::wstring_view className, WNDPROC procedure) noexcept;

// Creates a window of a registered class and sends it WM_CREATE. With WS_CHILD
// `parent` is the parent, else it is the owner of a top-level window. Null
// for an unknown class, an unknown parent, or when WM_CREATE answers -1.
HWND CreateWindowExW(std::uint32_t exStyle, std::wstring_view className, std::wstring_view title,
                     std::uint32_t style, std::int32_t x, std::int32_t y, std::int32_t width,
                     std::int32_t height, HWND parent, std::intptr_t id) noexcept;

// Sends WM_DESTROY, destroys the children, sends WM_NCDESTROY and forgets
// the handle; focus, capture and timers of the window go with it.
bool DestroyWindow(HWND window) noexcept;
bool IsWindow(HWND window) noexcept;

HWND GetParent(HWND window) noexcept;  // the parent of a child, the owner of a top-level window
HWND GetAncestorRoot(HWND window) noexcept;  // the top-level window above (or) the window
bool IsChild(HWND parent, HWND window) noexcept;  // any depth
// Children in creation order; empty for an unknown window.
std::size_t GetChildCount(HWND window) noexcept;
HWND GetChildAt(HWND window, std::size_t index) noexcept;

std::uint32_t GetWindowThreadId(HWND window) noexcept;

bool ShowWindow(HWND window, int command) noexcept;  // true when it was visible before
bool IsWindowVisible(HWND window) noexcept;  // it and every ancestor have WS_VISIBLE
bool EnableWindow(HWND window, bool enable) noexcept;  // true when it was disabled before
bool IsWindowEnabled(HWND window) noexcept;

bool SetWindowPos(HWND window, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                  std::uint32_t flags) noexcept;
// With a place in the z-order: HWND_BOTTOM moves a child to the end of its
// parent's children (the end of the tab order); HWND_TOP and SWP_NOZORDER
// leave it where it is.
bool SetWindowPos(HWND window, HWND insertAfter, std::int32_t x, std::int32_t y, std::int32_t width,
                  std::int32_t height, std::uint32_t flags) noexcept;
// A rectangular window region (client coordinates; null removes it): the
// window paints and takes the mouse only inside it, and an empty one hides
// the window while it stays shown. Redraw repaints the top-level window.
bool SetWindowRgn(HWND window, const RECT* region, bool redraw) noexcept;
// False when the window has no region.
bool GetWindowRgnBox(HWND window, RECT* region) noexcept;
// RDW_INVALIDATE adds the rectangle (null for all) to the update region;
// RDW_UPDATENOW then paints at once. RDW_ERASE is implied: painting always
// fills its background.
bool RedrawWindow(HWND window, const RECT* rect, std::uint32_t flags);
// SM_CXVSCROLL: the width of a vertical scroll bar at the screen's DPI.
std::int32_t GetSystemMetrics(int index) noexcept;
// The vertical scroll bar's state that a window keeps (SB_VERT only); the
// mask says which fields are set or read.
bool SetScrollInfo(HWND window, int bar, const SCROLLINFO& info) noexcept;
bool GetScrollInfo(HWND window, int bar, SCROLLINFO* info) noexcept;
// The desktop window: no window of the table, but GetWindowRect and
// GetClientRect give it the screen's rectangle (GetScreenSize), so windows
// can be centred on it.
HWND GetDesktopWindow() noexcept;
// The part of the screen windows may use (SPI_GETWORKAREA): all of it, there
// being no taskbar or docked bars.
RECT GetWorkArea() noexcept;
bool GetWindowRect(HWND window, RECT* rect) noexcept;  // as stored (see above)
bool GetClientRect(HWND window, RECT* rect) noexcept;  // (0, 0, width, height)
// The window's client origin in the client coordinates of its top-level window.
bool GetOffsetInRoot(HWND window, POINT* offset) noexcept;

// Stores the text, then sends the window WM_SETTEXT (lParam the stored text
// as a const wchar_t*), so controls can follow; DefWindowProcW does nothing
// with it.
bool SetWindowTextW(HWND window, std::wstring_view text) noexcept;
std::wstring GetWindowTextW(HWND window);
// The class name the window was created with, as the creator spelled it
// (classes match without case); empty for an unknown window.
std::wstring GetClassNameW(HWND window);

// GWLP_USERDATA, GWLP_ID, GWL_STYLE, GWL_EXSTYLE and GWLP_WNDPROC (the
// procedure as an integer; setting it subclasses the window and returns the
// previous one for CallWindowProcW). Other indexes answer 0.
std::intptr_t GetWindowLongPtrW(HWND window, int index) noexcept;
std::intptr_t SetWindowLongPtrW(HWND window, int index, std::intptr_t value) noexcept;

LRESULT CallWindowProcW(WNDPROC procedure, HWND window, std::uint32_t message, WPARAM wParam,
                        LPARAM lParam);
// WM_PAINT validates the window; WM_CLOSE destroys it; everything else 0.
LRESULT DefWindowProcW(HWND window, std::uint32_t message, WPARAM wParam, LPARAM lParam);

// The deepest visible child (or the window itself) under a point given in the
// window's client coordinates; null outside it.
HWND ChildWindowFromPoint(HWND window, POINT point) noexcept;

}  // namespace Platform
