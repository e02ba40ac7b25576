#pragma once
#include <cstdint>

#include "platform/window/window_types.h"

// The system's two control classes, made with CreateWindowExW by class name
// and driven by their messages with the values Win32 gives them.
//
// "EDIT": one line of text (the window text) with a caret and a selection.
// Keys: Left/Right (by character, Shift extends the selection), Home/End,
// Backspace and Delete (on WM_KEYDOWN: the window system types no control
// characters), Ctrl+A selects all; WM_CHAR inserts printable characters
// (control characters below 0x20 are ignored). The mouse sets the caret and
// drags a selection. ES_PASSWORD shows every character as the password
// character (U+25CF unless EM_SETPASSWORDCHAR set another; 0 shows the text).
// ES_READONLY (EM_SETREADONLY) refuses edits but keeps the caret keys.
// ES_NUMBER refuses typed characters other than the digits 0 to 9 (the
// window text may still be set to anything). Without
// ES_AUTOHSCROLL a character that would not fit is refused; with it the text
// scrolls to keep the caret in view. Typing beyond the text limit
// (EM_SETLIMITTEXT, 32767 by default) is refused with EN_MAXTEXT; the limit
// does not apply to WM_SETTEXT. The parent gets WM_COMMAND with EN_SETFOCUS,
// EN_KILLFOCUS and EN_CHANGE (after each edit and after SetWindowTextW), the
// control id in the low word of wParam and the control in lParam. Before
// painting it asks the parent for its colours with WM_CTLCOLOREDIT
// (WM_CTLCOLORSTATIC when read-only or disabled): wParam a device context
// whose text colour the parent may set, lParam the control, the answer a
// brush for the background (0: white, or light grey when read-only or
// disabled). WM_SETFONT sets the font (a default UI font otherwise). The
// clipboard is not supported.
//
// "RichEdit20W": formatted text streamed in as RTF (EM_STREAMIN, the subset
// platform/linux/window/controls/rtf_reader.h reads) or plain text, shown
// word-wrapped and read-only (it takes no typing). EM_AUTOURLDETECT marks web
// addresses as links; with ENM_LINK in the event mask, mouse moves, presses
// and releases on a link reach the parent as WM_NOTIFY EN_LINK (an ENLINK,
// the link's range in chrg). The vertical scroll model: GetScrollInfo(SB_VERT)
// answers nMax = the content height in pixels, nPage = the view's height and
// nPos = the position; EM_SETSCROLLPOS and EM_GETSCROLLPOS move and read it,
// the wheel and the Up/Down/PageUp/PageDown/Ctrl+Home/Ctrl+End keys scroll
// it, and with ENM_SCROLL each scroll of the control's own sends EN_VSCROLL.
// WS_VSCROLL draws a scroll bar SM_CXVSCROLL wide at the right edge and lays
// the text out beside it. EM_GETTEXTRANGE copies characters (paragraphs end
// with '\r', a line break inside one is '\v'); the caller's buffer holds
// the range plus its terminator.
namespace Platform {

inline constexpr wchar_t kEditClass[] = L"EDIT";
inline constexpr wchar_t kRichEditClass[] = L"RichEdit20W";

struct CHARRANGE {
  std::int32_t cpMin = 0;
  std::int32_t cpMax = 0;  // -1: to the end
};

struct TEXTRANGEW {
  CHARRANGE chrg;
  wchar_t* lpstrText = nullptr;
};

struct NMHDR {
  HWND hwndFrom = nullptr;
  std::uintptr_t idFrom = 0;
  std::uint32_t code = 0;
};

struct ENLINK {
  NMHDR nmhdr;
  std::uint32_t msg = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  CHARRANGE chrg;
};

// Called until it reports 0 bytes or answers non-zero (an error, kept in
// dwError); `cb` is the buffer's size.
using EDITSTREAMCALLBACK = std::uint32_t (*)(std::uintptr_t cookie, std::uint8_t* buffer, std::int32_t cb,
                                             std::int32_t* written);
struct EDITSTREAM {
  std::uintptr_t dwCookie = 0;
  std::uint32_t dwError = 0;
  EDITSTREAMCALLBACK pfnCallback = nullptr;
};

namespace Win32 {
inline constexpr std::uint32_t ES_MULTILINE = 0x0004;
inline constexpr std::uint32_t ES_PASSWORD = 0x0020;
inline constexpr std::uint32_t ES_AUTOHSCROLL = 0x0080;
inline constexpr std::uint32_t ES_READONLY = 0x0800;
inline constexpr std::uint32_t ES_NUMBER = 0x2000;
inline constexpr std::uint32_t WS_VSCROLL = 0x00200000;

inline constexpr std::uint32_t EM_GETSEL = 0x00B0;
inline constexpr std::uint32_t EM_SETSEL = 0x00B1;
inline constexpr std::uint32_t EM_SETLIMITTEXT = 0x00C5;
inline constexpr std::uint32_t EM_SETREADONLY = 0x00CF;
inline constexpr std::uint32_t EM_SETPASSWORDCHAR = 0x00CC;
inline constexpr std::uint32_t EM_GETPASSWORDCHAR = 0x00D2;
inline constexpr std::uint32_t EM_GETLIMITTEXT = 0x00D5;

inline constexpr std::uint32_t EM_EXLIMITTEXT = WM_USER + 53;
inline constexpr std::uint32_t EM_GETEVENTMASK = WM_USER + 59;
inline constexpr std::uint32_t EM_SETBKGNDCOLOR = WM_USER + 67;
inline constexpr std::uint32_t EM_SETEVENTMASK = WM_USER + 69;
inline constexpr std::uint32_t EM_STREAMIN = WM_USER + 73;
inline constexpr std::uint32_t EM_GETTEXTRANGE = WM_USER + 75;
inline constexpr std::uint32_t EM_AUTOURLDETECT = WM_USER + 91;
inline constexpr std::uint32_t EM_SETWORDWRAPMODE = WM_USER + 102;
inline constexpr std::uint32_t EM_GETSCROLLPOS = WM_USER + 221;
inline constexpr std::uint32_t EM_SETSCROLLPOS = WM_USER + 222;

inline constexpr std::uint32_t EN_SETFOCUS = 0x0100;
inline constexpr std::uint32_t EN_KILLFOCUS = 0x0200;
inline constexpr std::uint32_t EN_CHANGE = 0x0300;
inline constexpr std::uint32_t EN_MAXTEXT = 0x0501;
inline constexpr std::uint32_t EN_VSCROLL = 0x0602;
inline constexpr std::uint32_t EN_LINK = 0x070B;

inline constexpr std::uint32_t ENM_SCROLL = 0x00000004;
inline constexpr std::uint32_t ENM_SCROLLEVENTS = 0x00000008;
inline constexpr std::uint32_t ENM_LINK = 0x04000000;

inline constexpr std::uint32_t SF_TEXT = 0x0001;
inline constexpr std::uint32_t SF_RTF = 0x0002;
inline constexpr std::uint32_t WBF_WORDWRAP = 0x0010;
inline constexpr std::uint32_t WBF_WORDBREAK = 0x0020;
}  // namespace Win32

}  // namespace Platform
