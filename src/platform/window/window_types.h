/*
 * Gives window code one vocabulary: plain structs for points, rectangles and scroll state, helpers
 * that pack two 16-bit halves into a message parameter, and the numeric constants for messages,
 * styles and flags. A sender packs mouse coordinates with MakePointParam and the receiving
 * procedure unpacks them with PointParamX and PointParamY, so the three must agree on the layout.
 * The flag groups are bit masks to be joined with |, while messages, key codes and window-long
 * indexes are single values to be compared whole. Nothing here holds state that changes.
 */
#pragma once
#include <cstdint>

#include "platform/system/dialog_results.h"  // IDOK, IDCANCEL
#include "platform/system/window_link.h"  // HWND, WPARAM, LPARAM, LRESULT, WNDPROC, MSG

// Types and constants of the window system, with the values Win32 gives them,
// so code written for Win32 windows reads the same here.
namespace Platform {

struct POINT {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

// Right and bottom lie just past the last pixel, so width is right - left: a client area 200 wide
// has left 0, right 200 and its last column at 199.
struct RECT {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
};

// The default mask of 0 selects no field, so a caller must set SIF_ bits in fMask before setting
// or reading anything.
struct SCROLLINFO {
  std::uint32_t cbSize = sizeof(SCROLLINFO);
  std::uint32_t fMask = 0;
  std::int32_t nMin = 0;
  std::int32_t nMax = 0;
  std::uint32_t nPage = 0;
  std::int32_t nPos = 0;
  std::int32_t nTrackPos = 0;
};

// Each half is cut to 16 bits, so a negative wheel delta cannot spill over: -120 passed as high is
// 0xFFFFFF88, is masked to 0xFF88 and gives 0xFF880000 with low 0. A reader must cast the high
// word to a signed 16-bit type to get -120 back.
inline WPARAM MakeWParam(std::uint32_t low, std::uint32_t high) {
  return static_cast<WPARAM>(((high & 0xFFFF) << 16) | (low & 0xFFFF));
}

// Packs x = -5, y = 10 as 0x000AFFFB. The halves become unsigned before the shift, so a negative y
// may reach bit 31 without signed overflow.
inline LPARAM MakePointParam(std::int32_t x, std::int32_t y) {
  return static_cast<LPARAM>((static_cast<std::uint32_t>(y & 0xFFFF) << 16) | static_cast<std::uint32_t>(x & 0xFFFF));
}
// The cast through int16_t restores the sign: 0xFFFB reads as -5, which matters when a captured
// mouse leaves the window. Coordinates outside -32768 to 32767 do not survive; 40000 comes back as
// -25536.
inline std::int32_t PointParamX(LPARAM l) { return static_cast<std::int16_t>(l & 0xFFFF); }
inline std::int32_t PointParamY(LPARAM l) { return static_cast<std::int16_t>((l >> 16) & 0xFFFF); }

namespace Win32 {
// SetWindowPos's place in the z-order: HWND_BOTTOM puts a child last among
// its siblings (last in the tab order, as on Win32).
inline const HWND HWND_TOP = nullptr;
// A marker value, not a window, so it must not be used as a handle elsewhere. It is const because
// reinterpret_cast is not allowed in a constant expression.
inline const HWND HWND_BOTTOM = reinterpret_cast<HWND>(1);

inline constexpr std::uint32_t WM_NULL = 0x0000;
inline constexpr std::uint32_t WM_CREATE = 0x0001;
inline constexpr std::uint32_t WM_DESTROY = 0x0002;
inline constexpr std::uint32_t WM_SIZE = 0x0005;
inline constexpr std::uint32_t WM_ACTIVATE = 0x0006;
inline constexpr std::uint32_t WM_SETFOCUS = 0x0007;
inline constexpr std::uint32_t WM_KILLFOCUS = 0x0008;
inline constexpr std::uint32_t WM_ENABLE = 0x000A;
inline constexpr std::uint32_t WM_PAINT = 0x000F;
inline constexpr std::uint32_t WM_CLOSE = 0x0010;
inline constexpr std::uint32_t WM_QUIT = 0x0012;
inline constexpr std::uint32_t WM_SETTEXT = 0x000C;
inline constexpr std::uint32_t WM_SHOWWINDOW = 0x0018;
inline constexpr std::uint32_t WM_SETFONT = 0x0030;
inline constexpr std::uint32_t WM_GETFONT = 0x0031;
inline constexpr std::uint32_t WM_NOTIFY = 0x004E;
inline constexpr std::uint32_t WM_NCDESTROY = 0x0082;
inline constexpr std::uint32_t WM_GETDLGCODE = 0x0087;
inline constexpr std::uint32_t WM_KEYDOWN = 0x0100;
inline constexpr std::uint32_t WM_KEYUP = 0x0101;
inline constexpr std::uint32_t WM_CHAR = 0x0102;
inline constexpr std::uint32_t WM_INITDIALOG = 0x0110;
inline constexpr std::uint32_t WM_COMMAND = 0x0111;
inline constexpr std::uint32_t WM_SYSCOMMAND = 0x0112;
inline constexpr std::uint32_t WM_TIMER = 0x0113;
inline constexpr std::uint32_t WM_CTLCOLOREDIT = 0x0133;
inline constexpr std::uint32_t WM_CTLCOLORSTATIC = 0x0138;
inline constexpr std::uint32_t WM_MOUSEMOVE = 0x0200;
inline constexpr std::uint32_t WM_LBUTTONDOWN = 0x0201;
inline constexpr std::uint32_t WM_LBUTTONUP = 0x0202;
inline constexpr std::uint32_t WM_MOUSEWHEEL = 0x020A;
inline constexpr std::uint32_t WM_CAPTURECHANGED = 0x0215;
inline constexpr std::uint32_t WM_USER = 0x0400;

inline constexpr std::uint32_t WS_POPUP = 0x80000000;
inline constexpr std::uint32_t WS_CHILD = 0x40000000;
inline constexpr std::uint32_t WS_VISIBLE = 0x10000000;
inline constexpr std::uint32_t WS_DISABLED = 0x08000000;
inline constexpr std::uint32_t WS_TABSTOP = 0x00010000;
inline constexpr std::uint32_t WS_EX_TOOLWINDOW = 0x00000080;
inline constexpr std::uint32_t WS_EX_LAYERED = 0x00080000;
// Same bit as WS_DISABLED: extended and ordinary styles are separate words and must not be mixed.
inline constexpr std::uint32_t WS_EX_NOACTIVATE = 0x08000000;

inline constexpr WPARAM WA_INACTIVE = 0;
inline constexpr WPARAM WA_ACTIVE = 1;
// WM_SYSCOMMAND: the low four bits carry the hit-test code (HTCAPTION).
inline constexpr WPARAM SC_MOVE = 0xF010;
// Joined with SC_MOVE this gives 0xF012, so a handler masks wParam with 0xFFF0 before comparing it
// with SC_MOVE.
inline constexpr WPARAM HTCAPTION = 2;
inline constexpr std::int32_t WHEEL_DELTA = 120;

inline constexpr int GWLP_WNDPROC = -4;
inline constexpr int GWLP_ID = -12;
inline constexpr int GWL_STYLE = -16;
inline constexpr int GWL_EXSTYLE = -20;
inline constexpr int GWLP_USERDATA = -21;

inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOW = 5;

inline constexpr std::uint32_t SWP_NOSIZE = 0x0001;
inline constexpr std::uint32_t SWP_NOMOVE = 0x0002;
inline constexpr std::uint32_t SWP_NOZORDER = 0x0004;

inline constexpr std::uint32_t RDW_INVALIDATE = 0x0001;
inline constexpr std::uint32_t RDW_ERASE = 0x0004;
inline constexpr std::uint32_t RDW_UPDATENOW = 0x0100;

inline constexpr int SM_CXVSCROLL = 2;

inline constexpr int SB_VERT = 1;
// SIF_RANGE covers nMin and nMax together; the four bits joined are 0x0017.
inline constexpr std::uint32_t SIF_RANGE = 0x0001;
inline constexpr std::uint32_t SIF_PAGE = 0x0002;
inline constexpr std::uint32_t SIF_POS = 0x0004;
inline constexpr std::uint32_t SIF_TRACKPOS = 0x0010;

// Zero, so it cannot be tested with &; check for PM_REMOVE being absent instead.
inline constexpr std::uint32_t PM_NOREMOVE = 0x0000;
inline constexpr std::uint32_t PM_REMOVE = 0x0001;

inline constexpr std::uint32_t VK_BACK = 0x08;
inline constexpr std::uint32_t VK_TAB = 0x09;
inline constexpr std::uint32_t VK_RETURN = 0x0D;
inline constexpr std::uint32_t VK_SHIFT = 0x10;
inline constexpr std::uint32_t VK_CONTROL = 0x11;
inline constexpr std::uint32_t VK_MENU = 0x12;
inline constexpr std::uint32_t VK_ESCAPE = 0x1B;
inline constexpr std::uint32_t VK_SPACE = 0x20;
inline constexpr std::uint32_t VK_PRIOR = 0x21;
inline constexpr std::uint32_t VK_NEXT = 0x22;
inline constexpr std::uint32_t VK_END = 0x23;
inline constexpr std::uint32_t VK_HOME = 0x24;
inline constexpr std::uint32_t VK_LEFT = 0x25;
inline constexpr std::uint32_t VK_UP = 0x26;
inline constexpr std::uint32_t VK_RIGHT = 0x27;
inline constexpr std::uint32_t VK_DOWN = 0x28;
inline constexpr std::uint32_t VK_DELETE = 0x2E;
inline constexpr std::uint32_t VK_F1 = 0x70;

// Bits a control joins in its answer to WM_GETDLGCODE.
inline constexpr LRESULT DLGC_WANTARROWS = 0x0001;
inline constexpr LRESULT DLGC_WANTTAB = 0x0002;
inline constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
inline constexpr LRESULT DLGC_HASSETSEL = 0x0008;
inline constexpr LRESULT DLGC_WANTCHARS = 0x0080;
}  // namespace Win32

}  // namespace Platform
