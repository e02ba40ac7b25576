// The "EDIT" control: one line of text with caret, selection, mask and
// horizontal scrolling (platform/window/controls.h).
#include <memory>
#include <optional>

#include "platform/linux/window/controls/control_procedures.h"
#include "platform/linux/window/controls/edit_buffer.h"
#include "platform/linux/window/window_table.h"
#include "platform/window/controls.h"
#include "platform/window/gdi.h"
#include "platform/window/headless.h"
#include "platform/window/message_loop.h"
#include "platform/window/painter.h"
#include "platform/window/window.h"

namespace Platform::WindowSystem {

using namespace Win32;

namespace {

constexpr std::int32_t kEditMargin = 2;
constexpr std::size_t kDefaultEditLimit = 32767;
constexpr wchar_t kDefaultMask = 0x25CF;
constexpr std::uint32_t kSelectionColour = 0xFF0078D7;

struct EditState {
  EditBuffer buffer;
  HFONT font = nullptr;
  // Zero shows the text itself; otherwise each UTF-16 unit is shown as this character.
  wchar_t mask = 0;
  std::size_t limit = kDefaultEditLimit;
  // Pixels of text hidden left of the view: painting subtracts it, PositionAt adds it.
  std::int32_t scrollX = 0;
  bool dragging = false;
  std::unique_ptr<TextMetrics> metrics;
  // What frames measure, kept while the shown text and the font stay.
  struct Measures {
    FontSpec font;
    std::wstring display;
    double lineHeight = 0;
    double width = 0;
    std::optional<std::pair<std::size_t, std::int32_t>> caret;  // position, offset
  };
  // Empty until the first frame; KeptMeasures rebuilds it when the font or the shown text differs.
  std::optional<Measures> measures;
  // Two caches, since a frame with a selection draws two strings: the whole text, then the
  // selected part over it.
  TextLayoutCache textLayout;
  TextLayoutCache selectionLayout;
};

std::uint32_t EditStyle(HWND window) { return static_cast<std::uint32_t>(GetWindowLongPtrW(window, GWL_STYLE)); }

FontSpec FontOf(const EditState& state) {
  FontSpec spec{L"Segoe UI", 9.0f, FontStyleRegular};
  if (state.font) GetFontSpec(state.font, &spec);
  return spec;
}

std::wstring DisplayText(const EditState& state) {
  const std::wstring& text = state.buffer.Text();
  // One mask character per unit keeps buffer positions valid as indexes into the shown text, so a
  // masked surrogate pair shows as two characters.
  return state.mask ? std::wstring(text.size(), state.mask) : text;
}

// Pixels from the text's start to the position.
std::int32_t OffsetOf(EditState& state, const std::wstring& display, std::size_t position) {
  if (position == 0) return 0;
  // Measures the whole prefix instead of adding up characters, so spacing between neighbours
  // counts. Adding 0.5 before the cast rounds: 12.6 becomes 13.
  return static_cast<std::int32_t>(state.metrics->Measure(FontOf(state), display.substr(0, position), 0).width + 0.5);
}

std::int32_t ViewWidth(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  // A client width of 100 leaves 96; one narrower than its margins still gives 1, so the scroll
  // arithmetic has a positive view.
  return std::max(client.right - 2 * kEditMargin, 1);
}

void EnsureCaretVisible(HWND window, EditState& state) {
  if (!(EditStyle(window) & ES_AUTOHSCROLL)) {
    // Without ES_AUTOHSCROLL the text stays at the margin, and TypeCharacter refuses what would
    // not fit.
    state.scrollX = 0;
    return;
  }
  std::wstring display = DisplayText(state);
  std::int32_t caret = OffsetOf(state, display, state.buffer.Caret());
  std::int32_t view = ViewWidth(window);
  // With a view of 100 and the caret at 250, scrollX becomes at least 150, which puts the caret at
  // the right edge.
  if (caret - state.scrollX > view) state.scrollX = caret - view;
  // Going left, a quarter of the view comes back into sight, as Win32 does.
  if (caret < state.scrollX) state.scrollX = std::max(0, caret - view / 4);
  std::int32_t whole = OffsetOf(state, display, display.size());
  // Pulls the text back when it got shorter or the view wider: 300 pixels of text in a view of 100
  // allow a scrollX of 201 at most.
  state.scrollX = std::clamp(state.scrollX, 0, std::max(0, whole - view + 1));
}

std::size_t PositionAt(EditState& state, std::int32_t x) {
  std::wstring display = DisplayText(state);
  // From window to text pixels, the reverse of the origin in Paint: x 12 with scrollX 30 gives 40.
  std::int32_t wanted = x - kEditMargin + state.scrollX;
  std::size_t best = 0;
  std::int32_t bestDistance = INT32_MAX;
  for (std::size_t i = 0; i <= display.size(); ++i) {
    std::int32_t distance = std::abs(OffsetOf(state, display, i) - wanted);
    // Strictly less, so of two equally near positions the earlier wins. The loop also tries the
    // position after the last character, which is where a click beyond the text lands. A position
    // inside a surrogate pair can win here; MoveTo corrects it.
    if (distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

void Notify(HWND window, std::uint32_t code) {
  auto id = static_cast<std::uint32_t>(GetWindowLongPtrW(window, GWLP_ID));
  // Win32's WM_COMMAND form: the id in the low word, the code in the high word, the control's
  // handle in lParam.
  SendMessageW(GetParent(window), WM_COMMAND, MakeWParam(id, code), reinterpret_cast<LPARAM>(window));
}

// After an edit of the person's: the window text follows the buffer.
void Edited(HWND window, EditState& state) {
  // Stored before the notification, so a parent that reads the window text on EN_CHANGE gets the
  // new one. Setting it through WM_SETTEXT instead would reset the buffer and lose the caret.
  StoreWindowText(window, state.buffer.Text());
  EnsureCaretVisible(window, state);
  InvalidateRect(window, nullptr);
  Notify(window, EN_CHANGE);
}

// For changes of caret, selection or size: the text is the same, so the parent gets no EN_CHANGE.
void Moved(HWND window, EditState& state) {
  EnsureCaretVisible(window, state);
  InvalidateRect(window, nullptr);
}

void TypeCharacter(HWND window, EditState& state, wchar_t c) {
  // The WM_CHAR that follows a Backspace key carries 0x08 and stops here; Key has already done the
  // erasing on WM_KEYDOWN.
  if (c < 0x20 || c == 0x7F || (EditStyle(window) & ES_READONLY)) return;
  if ((EditStyle(window) & ES_NUMBER) && (c < L'0' || c > L'9')) return;
  // A full copy, so that a character found too wide below can be taken back together with the
  // selection it replaced.
  EditBuffer before = state.buffer;
  if (!state.buffer.Insert(std::wstring_view(&c, 1), state.limit)) {
    Notify(window, EN_MAXTEXT);
    return;
  }
  // Without scrolling the view's width is a second limit. It is checked after the insertion
  // because the character may replace a selection, and only the resulting text tells the width.
  if (!(EditStyle(window) & ES_AUTOHSCROLL)) {
    std::wstring display = DisplayText(state);
    if (OffsetOf(state, display, display.size()) > ViewWidth(window)) {
      state.buffer = before;
      Notify(window, EN_MAXTEXT);
      return;
    }
  }
  Edited(window, state);
}

void Key(HWND window, EditState& state, WPARAM key) {
  bool shift = IsShiftDown();
  bool readOnly = (EditStyle(window) & ES_READONLY) != 0;
  switch (key) {
    case VK_LEFT: state.buffer.Left(shift); break;
    case VK_RIGHT: state.buffer.Right(shift); break;
    case VK_HOME: state.buffer.MoveTo(0, shift); break;
    case VK_END: state.buffer.MoveTo(state.buffer.Text().size(), shift); break;
    case VK_BACK:
      // Edited runs only if something was erased, so Backspace at the start of the text sends no
      // EN_CHANGE.
      if (!readOnly && state.buffer.Backspace()) return Edited(window, state);
      return;
    case VK_DELETE:
      if (!readOnly && state.buffer.Delete()) return Edited(window, state);
      return;
    case 'A':
      // A plain A is typed through WM_CHAR; only Control+A is handled as a key.
      if (!IsControlDown()) return;
      state.buffer.SelectAll();
      break;
    default:
      return;
  }
  Moved(window, state);
}

EditState::Measures& KeptMeasures(EditState& state, const FontSpec& font, std::wstring display) {
  // Compared by value, so typing, a new mask or a new font rebuilds the measures, while a frame
  // after a mere caret move reuses them.
  if (!state.measures || state.measures->font != font || state.measures->display != display) {
    // The empty string has no width but still gives the height of a line in this font.
    const double lineHeight = state.metrics->Measure(font, L"", 0).height;
    const double width = OffsetOf(state, display, display.size());
    // The new value also drops the kept caret offset, which was measured on the old text.
    state.measures = EditState::Measures{font, std::move(display), lineHeight, width, std::nullopt};
  }
  return *state.measures;
}

std::int32_t KeptCaretOffset(EditState& state, EditState::Measures& measures) {
  const std::size_t position = state.buffer.Caret();
  if (!measures.caret || measures.caret->first != position)
    measures.caret = std::pair(position, OffsetOf(state, measures.display, position));
  return measures.caret->second;
}

void Paint(HWND window, EditState& state) {
  PaintScope scope(window);
  Painter* painter = scope.GetPainter();
  if (!painter) return;
  RECT client{};
  GetClientRect(window, &client);
  std::uint32_t style = EditStyle(window);
  bool grey = (style & (ES_READONLY | WS_DISABLED)) != 0;
  // The order matters: the context starts with the default text colour, the parent may change it
  // while handling the message below, and GetTextColor then reads the result.
  ScopedDeviceContext context((style & WS_DISABLED) ? RGB(109, 109, 109) : RGB(0, 0, 0));
  // Read-only and disabled edits ask for their colours as static text does, following Win32.
  auto brush = reinterpret_cast<HBRUSH>(SendMessageW(GetParent(window), grey ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT,
                                                     reinterpret_cast<WPARAM>(context.Get()),
                                                     reinterpret_cast<LPARAM>(window)));
  COLORREF background = grey ? RGB(240, 240, 240) : RGB(255, 255, 255);
  GetBrushColour(brush, &background);
  painter->FillRectangle(ArgbOfColorref(background), {0, 0, client.right, client.bottom});
  std::uint32_t textColour = ArgbOfColorref(GetTextColor(context.Get()));
  const FontSpec font = FontOf(state);
  EditState::Measures& measures = KeptMeasures(state, font, DisplayText(state));
  const std::wstring& display = measures.display;
  const double lineHeight = measures.lineHeight;
  // With scrollX 30 the text starts at -28, so its hidden part falls left of the window.
  std::int32_t origin = kEditMargin - state.scrollX;
  TextFormat format{TextAlign::Near, TextAlign::Near, false};
  double far = measures.width + 16.0;
  painter->DrawString(state.textLayout, display, font, format, textColour,
                      {static_cast<double>(origin), 0, far, lineHeight + 2});
  bool focused = GetFocus() == window;
  // The selected part is drawn a second time, in white on the selection colour, at its place in
  // the whole text. Without the focus neither selection nor caret shows.
  if (focused && state.buffer.HasSelection()) {
    std::size_t start = state.buffer.SelectionStart();
    std::size_t end = state.buffer.SelectionEnd();
    std::int32_t left = origin + OffsetOf(state, display, start);
    std::int32_t right = origin + OffsetOf(state, display, end);
    painter->FillRectangle(kSelectionColour, {left, 0, right - left, static_cast<std::int32_t>(lineHeight + 0.5)});
    painter->DrawString(state.selectionLayout, std::wstring_view(display).substr(start, end - start), font, format,
                        0xFFFFFFFF,
                        {static_cast<double>(left), 0, far, lineHeight + 2});
  } else if (focused) {
    std::int32_t caret = origin + KeptCaretOffset(state, measures);
    painter->FillRectangle(textColour, {caret, 1, 1, static_cast<std::int32_t>(lineHeight + 0.5) - 1});
  }
}

LRESULT HandleEdit(HWND window, EditState& state, std::uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETTEXT:
      // The new text is read from the window, not from lParam. The limit does not apply here, only
      // to typing. Reset puts the caret at 0, which is in view only with scrollX at 0.
      state.buffer.Reset(GetWindowTextW(window));
      state.scrollX = 0;
      InvalidateRect(window, nullptr);
      Notify(window, EN_CHANGE);
      return 1;
    case WM_SETFONT:
      state.font = reinterpret_cast<HFONT>(wParam);
      // A new font moves the offsets, so the scroll position is worked out again even when lParam
      // asks for no redraw.
      EnsureCaretVisible(window, state);
      if (lParam) InvalidateRect(window, nullptr);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(state.font);
    case WM_GETDLGCODE:
      // Tab is not among the wanted keys, so a dialog can still use it to move the focus.
      return DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL;
    case WM_SETFOCUS:
      InvalidateRect(window, nullptr);
      Notify(window, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      InvalidateRect(window, nullptr);
      Notify(window, EN_KILLFOCUS);
      return 0;
    case WM_ENABLE:
    case WM_SIZE:
      Moved(window, state);
      return 0;
    case WM_PAINT:
      Paint(window, state);
      return 0;
    case WM_KEYDOWN:
      Key(window, state, wParam);
      return 0;
    case WM_CHAR:
      TypeCharacter(window, state, static_cast<wchar_t>(wParam));
      return 0;
    case WM_LBUTTONDOWN:
      if (GetFocus() != window) SetFocus(window);
      // A plain click drops the selection and puts the anchor here; moves with the button down
      // then extend from it. The capture below keeps those moves coming when the pointer leaves
      // the window.
      state.buffer.MoveTo(PositionAt(state, PointParamX(lParam)), false);
      state.dragging = true;
      SetCapture(window);
      Moved(window, state);
      return 0;
    case WM_MOUSEMOVE:
      if (!state.dragging) return 0;
      state.buffer.MoveTo(PositionAt(state, PointParamX(lParam)), true);
      Moved(window, state);
      return 0;
    case WM_LBUTTONUP:
      // Releases only a capture this window still holds, so another window's is left alone.
      if (state.dragging && GetCapture() == window) ReleaseCapture();
      state.dragging = false;
      return 0;
    case WM_CAPTURECHANGED:
      // When the capture goes elsewhere the button-up may never arrive here, so the drag ends now.
      state.dragging = false;
      return 0;
    case EM_GETSEL: {
      auto start = static_cast<std::uint32_t>(state.buffer.SelectionStart());
      auto end = static_cast<std::uint32_t>(state.buffer.SelectionEnd());
      if (wParam) *reinterpret_cast<std::uint32_t*>(wParam) = start;
      if (lParam) *reinterpret_cast<std::uint32_t*>(lParam) = end;
      // The packed result has 16 bits for each position; the pointers above receive the full
      // 32-bit values.
      return static_cast<LRESULT>(MakeWParam(start, end));
    }
    case EM_SETSEL:
      // The signed cast keeps a start of -1 negative, which Select takes as dropping the
      // selection; 0 and -1 select the whole text.
      state.buffer.Select(static_cast<std::ptrdiff_t>(static_cast<std::intptr_t>(wParam)), lParam);
      Moved(window, state);
      return 0;
    case EM_SETLIMITTEXT:
      // Zero stands for a very large limit. Text already longer than a new limit stays; only
      // further typing is refused.
      state.limit = wParam == 0 ? 0x7FFFFFFE : static_cast<std::size_t>(wParam);
      return 0;
    case EM_GETLIMITTEXT:
      return static_cast<LRESULT>(state.limit);
    case EM_SETREADONLY: {
      std::uint32_t style = EditStyle(window);
      // The style bit is the only record of being read-only; typing, keys and painting read it
      // anew.
      SetWindowLongPtrW(window, GWL_STYLE, wParam ? style | ES_READONLY : style & ~ES_READONLY);
      InvalidateRect(window, nullptr);
      return 1;
    }
    case EM_SETPASSWORDCHAR: {
      state.mask = static_cast<wchar_t>(wParam);
      std::uint32_t style = EditStyle(window);
      // The mask decides what is shown and the style bit follows it. Masked text has other widths,
      // so the caret is brought into view again.
      SetWindowLongPtrW(window, GWL_STYLE, state.mask ? style | ES_PASSWORD : style & ~ES_PASSWORD);
      Moved(window, state);
      return 0;
    }
    case EM_GETPASSWORDCHAR:
      return state.mask;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace

// The state lives with the window from WM_CREATE to WM_NCDESTROY; messages outside that span find
// none and get the default handling.
LRESULT EditControlProcedure(HWND window, std::uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    auto state = std::make_shared<EditState>();
    state->buffer.Reset(GetWindowTextW(window));
    state->mask = (EditStyle(window) & ES_PASSWORD) ? kDefaultMask : 0;
    state->metrics = MakePangoTextMetrics(GetScreenDpi().y);
    SetControlState(window, state);
    return 0;
  }
  if (message == WM_NCDESTROY) {
    SetControlState(window, nullptr);
    return 0;
  }
  // This shared pointer keeps the state alive until the message is done, even if the parent
  // destroys the window while handling a notification.
  auto state = std::static_pointer_cast<EditState>(GetControlState(window));
  if (!state) return DefWindowProcW(window, message, wParam, lParam);
  return HandleEdit(window, *state, message, wParam, lParam);
}

}  // namespace Platform::WindowSystem
