// The "RichEdit20W" control: streamed RTF shown word-wrapped and read-only,
// links, and the vertical scroll model (platform/window/controls.h).
#include <memory>
#include <unordered_map>

#include "platform/linux/window/controls/control_procedures.h"
#include "platform/linux/window/controls/rich_text_layout.h"
#include "platform/linux/window/controls/rtf_reader.h"
#include "platform/linux/window/controls/url_detect.h"
#include "platform/linux/window/window_table.h"
#include "platform/window/controls.h"
#include "platform/window/gdi.h"
#include "platform/window/headless.h"
#include "platform/window/message_loop.h"
#include "platform/window/painter.h"
#include "platform/window/window.h"

namespace Platform::WindowSystem {

using namespace Win32;
using namespace RichText;

namespace {

constexpr std::size_t kDefaultRichLimit = 32767;
constexpr std::size_t kMaxStreamBytes = 16u << 20;  // far above any text the limit lets through
constexpr std::int32_t kStreamChunk = 4096;
constexpr std::uint32_t kErrorInvalidData = 13;
constexpr std::uint32_t kLinkColour = 0xFF0066CC;
constexpr std::int32_t kWheelLines = 3;

// The links and the layout are derived from the document, and the kept runs from the layout. A
// change to one must rebuild what depends on it, which is what Replace and Relayout do.
struct RichState {
  Document document;
  // Ranges of positions in the document's plain text, the end not included.
  std::vector<TextRange> links;
  Layout layout;
  // Pixels of content above the view; PublishScroll holds it between 0 and MaxScroll.
  std::int32_t scrollPos = 0;
  COLORREF background = RGB(255, 255, 255);
  std::uint32_t eventMask = 0;
  bool detectUrls = false;
  std::size_t limit = kDefaultRichLimit;
  std::unique_ptr<TextMetrics> metrics;
  // Each drawn run of the layout by the position of its first character:
  // its text layout and edges, kept between frames until the next layout.
  struct KeptRun {
    std::size_t end = 0;
    double x = 0;
    double right = 0;
    TextLayoutCache layout;
  };
  std::unordered_map<std::size_t, KeptRun> keptRuns;
};

std::uint32_t RichStyle(HWND window) { return static_cast<std::uint32_t>(GetWindowLongPtrW(window, GWL_STYLE)); }

RECT TextArea(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  // The scroll bar's strip is taken off whenever the style is set, even if the content fits, so
  // wrapping does not depend on the content's height. A window narrower than the bar gets a width
  // of 0, not a negative one.
  if (RichStyle(window) & WS_VSCROLL) client.right = std::max(client.left, client.right - GetSystemMetrics(SM_CXVSCROLL));
  return client;
}

std::int32_t ContentHeight(const RichState& state) { return static_cast<std::int32_t>(state.layout.height + 0.5); }

std::int32_t MaxScroll(HWND window, const RichState& state) {
  RECT area = TextArea(window);
  // Content of 500 pixels in an area of 200 scrolls by up to 300; content that fits gives 0.
  return std::max(0, ContentHeight(state) - (area.bottom - area.top));
}

void PublishScroll(HWND window, RichState& state) {
  // Clamped before it is published, so callers may set a position out of range first and call this
  // afterwards.
  state.scrollPos = std::clamp(state.scrollPos, 0, MaxScroll(window, state));
  RECT area = TextArea(window);
  SCROLLINFO info;
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;
  info.nMin = 0;
  // The range spans the whole content, not the largest position: with content of 500 and a page of
  // 200 it says 500, while scrollPos stops at 300.
  info.nMax = ContentHeight(state);
  info.nPage = static_cast<std::uint32_t>(std::max(0, area.bottom - area.top));
  info.nPos = state.scrollPos;
  info.nTrackPos = state.scrollPos;
  SetScrollInfo(window, SB_VERT, info);
}

void Relayout(HWND window, RichState& state) {
  RECT area = TextArea(window);
  // Lines wrap to the width of the area, so a new size needs a new layout, and the scroll range
  // can be published only once the new height is known.
  state.layout = LayOut(state.document, *state.metrics, area.right - area.left, GetScreenDpi().y);
  // These hold edges and text layouts of the old layout by character position; left in place they
  // could draw a new piece with an old one's edges.
  state.keptRuns.clear();
  PublishScroll(window, state);
  InvalidateRect(window, nullptr);
}

void Replace(HWND window, RichState& state, Document document) {
  state.document = std::move(document);
  std::wstring plain = state.document.PlainText();
  // Links are found in the same string that becomes the window text, so their positions fit both.
  // This must come before the string is moved away.
  state.links = state.detectUrls ? DetectUrls(plain) : std::vector<TextRange>{};
  StoreWindowText(window, std::move(plain));
  // New content starts at the top; Relayout then publishes the position along with the new range.
  state.scrollPos = 0;
  Relayout(window, state);
}

// Plain text: line ends become paragraphs.
Document PlainDocument(std::wstring_view text, std::size_t limit) {
  Document document;
  std::size_t characters = 0;
  // A CR LF pair counts once, like the single '\\r' that joins paragraphs in PlainText: "a", CR
  // LF, "b" makes two paragraphs and three characters towards the limit.
  for (std::size_t i = 0; i < text.size() && characters < limit; ++i, ++characters) {
    wchar_t c = text[i];
    if (c == L'\r' || c == L'\n') {
      if (c == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') ++i;
      document.paragraphs.emplace_back();
      continue;
    }
    auto& runs = document.paragraphs.back().runs;
    // A paragraph gets its one run with its first character, so an empty line has no runs.
    if (runs.empty()) runs.emplace_back();
    runs.back().text += c;
  }
  return document;
}

LRESULT StreamIn(HWND window, RichState& state, WPARAM format, EDITSTREAM* stream) {
  if (!stream || !stream->pfnCallback) return 0;
  std::string bytes;
  std::uint8_t chunk[kStreamChunk];
  stream->dwError = 0;
  // Reads until the callback reports an error, delivers nothing, or the byte cap is reached. What
  // came before an error is still parsed and shown.
  while (bytes.size() < kMaxStreamBytes) {
    std::int32_t written = 0;
    std::uint32_t error = stream->pfnCallback(stream->dwCookie, chunk, kStreamChunk, &written);
    if (error != 0) {
      stream->dwError = error;
      break;
    }
    if (written <= 0) break;
    // The count comes from the callback, so it is cut to the size of the chunk before it is used
    // to read from it.
    bytes.append(reinterpret_cast<const char*>(chunk), static_cast<std::size_t>(std::min(written, kStreamChunk)));
  }
  Document document;
  if (format & SF_RTF) {
    RtfReadResult read = ReadRtf(bytes, state.limit);
    // An error of the callback's own is kept in preference to the reader's. The document the
    // reader returns is shown in either case.
    if (!read.error.empty() && stream->dwError == 0) stream->dwError = kErrorInvalidData;
    document = std::move(read.document);
  } else {
    std::wstring text;
    // Without SF_RTF the bytes are taken as code page 1252, one character per byte.
    for (char c : bytes) text += Cp1252ToUnicode(static_cast<unsigned char>(c));
    document = PlainDocument(text, state.limit);
  }
  Replace(window, state, std::move(document));
  // The result counts the characters stored, not the bytes read.
  return static_cast<LRESULT>(GetWindowTextW(window).size());
}

const TextRange* LinkAt(const RichState& state, std::size_t character) {
  for (const TextRange& link : state.links) {
    // A link from 5 to 9 covers characters 5 to 8.
    if (character >= link.start && character < link.end) return &link;
  }
  return nullptr;
}

void ReportLink(HWND window, RichState& state, std::uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (!(state.eventMask & ENM_LINK) || state.links.empty()) return;
  RECT area = TextArea(window);
  std::int32_t x = PointParamX(lParam);
  std::int32_t y = PointParamY(lParam);
  if (x >= area.right) return;
  // The layout counts from the top of the content, so the scroll position is added: y 10 at
  // scrollPos 100 looks up 110. There is no horizontal scrolling, so x stays.
  std::size_t character = CharacterAt(state.layout, *state.metrics, x, y + state.scrollPos);
  const TextRange* link = character == std::wstring::npos ? nullptr : LinkAt(state, character);
  if (!link) return;
  ENLINK notice;
  notice.nmhdr = {window, static_cast<std::uintptr_t>(GetWindowLongPtrW(window, GWLP_ID)), EN_LINK};
  notice.msg = message;
  notice.wParam = wParam;
  notice.lParam = lParam;
  notice.chrg = {static_cast<std::int32_t>(link->start), static_cast<std::int32_t>(link->end)};
  // The notice lives on the stack, so it has to be sent and not posted: the parent reads it before
  // this call returns.
  SendMessageW(GetParent(window), WM_NOTIFY, notice.nmhdr.idFrom, reinterpret_cast<LPARAM>(&notice));
}

// A scroll of the control's own (wheel, keys): the parent hears of it.
void ScrollBy(HWND window, RichState& state, std::int32_t delta) {
  std::int32_t before = state.scrollPos;
  state.scrollPos += delta;
  PublishScroll(window, state);
  // Compared after the clamp: a wheel turn at the very end changes nothing, so it causes neither a
  // redraw nor an EN_VSCROLL.
  if (state.scrollPos == before) return;
  InvalidateRect(window, nullptr);
  if (state.eventMask & ENM_SCROLL) {
    auto id = static_cast<std::uint32_t>(GetWindowLongPtrW(window, GWLP_ID));
    SendMessageW(GetParent(window), WM_COMMAND, MakeWParam(id, EN_VSCROLL), reinterpret_cast<LPARAM>(window));
  }
}

std::int32_t LineStep(const RichState& state) {
  // The height of a line in the default font, whatever fonts the document uses; at least 1, so an
  // arrow key asks for some movement.
  return std::max(1, static_cast<std::int32_t>(state.metrics->Measure(FontSpec{}, L"", 0).height + 0.5));
}

void Key(HWND window, RichState& state, WPARAM key) {
  RECT area = TextArea(window);
  std::int32_t page = std::max(1, area.bottom - area.top);
  bool control = IsControlDown();
  switch (key) {
    case VK_UP: return ScrollBy(window, state, -LineStep(state));
    case VK_DOWN: return ScrollBy(window, state, LineStep(state));
    case VK_PRIOR: return ScrollBy(window, state, -page);
    case VK_NEXT: return ScrollBy(window, state, page);
    case VK_HOME:
      // There is no caret to move, so Home and End act only with Control, as a scroll by exactly
      // the distance to the top or the bottom.
      if (control) ScrollBy(window, state, -state.scrollPos);
      return;
    case VK_END:
      if (control) ScrollBy(window, state, MaxScroll(window, state) - state.scrollPos);
      return;
    default:
      return;
  }
}

void PaintPiece(Painter& painter, RichState& state, const Piece& piece, double top, double lineHeight) {
  // Smaller pieces sit on the line's bottom, near enough to a shared base line.
  double y = top + lineHeight - piece.height;
  // Document colours have no alpha, so it is added here; the automatic colour becomes black.
  std::uint32_t colour = piece.colour == kAutomaticColour ? 0xFF000000 : 0xFF000000 | piece.colour;
  TextFormat format{TextAlign::Near, TextAlign::Near, false};
  // Split where links begin and end, so the links get their own look.
  std::size_t at = 0;
  while (at < piece.text.size()) {
    const TextRange* link = LinkAt(state, piece.start + at);
    std::size_t end = piece.text.size();
    for (const TextRange& other : state.links) {
      // A run ends where its link ends or, outside links, where the next one starts. A piece "see
      // URL now" starting at 100, with a link from 104 to 107, is drawn in three runs: 0 to 4, 4
      // to 7 and 7 to 11.
      if (link && &other == link) end = std::min(end, other.end - piece.start);
      if (!link && other.start > piece.start + at) end = std::min(end, other.start - piece.start);
    }
    FontSpec font = piece.font;
    if (link) font.style |= FontStyleUnderline;
    // Keyed by the position in the whole text, so runs of different pieces do not share an entry.
    auto [found, made] = state.keptRuns.try_emplace(piece.start + at);
    RichState::KeptRun& run = found->second;
    // Edges are measured once per layout. The end differs when the links changed without a new
    // layout, as after EM_AUTOURLDETECT, and then the run is measured again.
    if (made || run.end != piece.start + end) {
      run.end = piece.start + end;
      run.x = piece.x + PieceOffset(piece, *state.metrics, at);
      run.right = piece.x + PieceOffset(piece, *state.metrics, end);
    }
    const double x = run.x;
    const double right = run.right;
    painter.DrawString(run.layout, std::wstring_view(piece.text).substr(at, end - at), font, format,
                       link ? kLinkColour : colour, {x, y, right - x + 16, piece.height + 2});
    // The strike line is a rectangle across the middle of the piece, drawn after the text so that
    // it lies on top.
    if (piece.strike) {
      painter.FillRectangle(colour, {static_cast<std::int32_t>(x), static_cast<std::int32_t>(y + piece.height / 2),
                                     static_cast<std::int32_t>(right - x), 1});
    }
    at = end;
  }
}

void PaintScrollBar(Painter& painter, HWND window, const RichState& state) {
  RECT client{};
  GetClientRect(window, &client);
  RECT area = TextArea(window);
  std::int32_t width = client.right - area.right;
  std::int32_t height = client.bottom;
  painter.FillRectangle(0xFFF0F0F0, {area.right, 0, width, height});
  std::int32_t content = ContentHeight(state);
  // With everything in view only the empty track is drawn.
  if (content <= height || height <= 0) return;
  // The thumb's share of the track is the view's share of the content, but at least 8 pixels.
  // Height 200 with content 800 gives 50; at scrollPos 300 of 600 its top is 300 * 150 / 600 = 75.
  std::int32_t thumb = std::max(height * height / content, 8);
  std::int32_t top = state.scrollPos * (height - thumb) / std::max(1, content - height);
  painter.FillRectangle(0xFFC2C3C9, {area.right + 2, top, std::max(width - 4, 1), thumb});
}

void Paint(HWND window, RichState& state) {
  PaintScope scope(window);
  Painter* painter = scope.GetPainter();
  if (!painter) return;
  RECT area = TextArea(window);
  painter->FillRectangle(ArgbOfColorref(state.background), {0, 0, area.right, area.bottom});
  painter->Save();
  // Lines scrolled half out of view and text wider than the area are cut off here. Restore comes
  // before the scroll bar, which lies outside this clip.
  painter->IntersectClip({0, 0, area.right, area.bottom});
  for (const Line& line : state.layout.lines) {
    double top = line.top - state.scrollPos;
    // Only lines wholly outside the area are skipped; one that is partly visible is drawn and
    // clipped.
    if (top + line.height < 0 || top > area.bottom) continue;
    for (const Piece& piece : line.pieces) PaintPiece(*painter, state, piece, top, line.height);
  }
  painter->Restore();
  if (RichStyle(window) & WS_VSCROLL) PaintScrollBar(*painter, window, state);
}

LRESULT TextRangeOf(const RichState& state, HWND window, TEXTRANGEW* range) {
  if (!range || !range->lpstrText) return 0;
  std::wstring text = GetWindowTextW(window);
  auto size = static_cast<std::int32_t>(text.size());
  std::int32_t start = std::clamp(range->chrg.cpMin, 0, size);
  // A negative cpMax means the end of the text: in 10 characters, 4 and -1 copy 6. Otherwise the
  // end is held at or after the start, so the length is not negative. The caller's buffer needs
  // room for one more unit, the terminator.
  std::int32_t end = range->chrg.cpMax < 0 ? size : std::clamp(range->chrg.cpMax, start, size);
  (void)state;
  text.copy(range->lpstrText, static_cast<std::size_t>(end - start), static_cast<std::size_t>(start));
  range->lpstrText[end - start] = L'\0';
  return end - start;
}

LRESULT HandleRich(HWND window, RichState& state, std::uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETTEXT:
      // The text is read from the window, cut to the limit and stored back by Replace with its
      // line ends as single '\\r' characters, so later positions match it.
      Replace(window, state, PlainDocument(GetWindowTextW(window), state.limit));
      return 1;
    case WM_SIZE:
    case WM_SETFONT:
      // The font passed with WM_SETFONT is not used, since the document's runs carry their own;
      // the text is only laid out again.
      Relayout(window, state);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL;
    case WM_PAINT:
      Paint(window, state);
      return 0;
    case WM_KEYDOWN:
      Key(window, state, wParam);
      return 0;
    case WM_MOUSEWHEEL: {
      // The high word is signed: turning towards the user is negative and scrolls down.
      // Multiplying before dividing keeps partial turns: with a line step of 15, a delta of 120
      // scrolls by -45 and one of 40 by -15.
      auto delta = static_cast<std::int16_t>((wParam >> 16) & 0xFFFF);
      ScrollBy(window, state, -delta * kWheelLines * LineStep(state) / WHEEL_DELTA);
      return 0;
    }
    case WM_LBUTTONDOWN:
      if (GetFocus() != window) SetFocus(window);
      ReportLink(window, state, message, wParam, lParam);
      return 0;
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE:
      ReportLink(window, state, message, wParam, lParam);
      return 0;
    case EM_STREAMIN:
      return StreamIn(window, state, wParam, reinterpret_cast<EDITSTREAM*>(lParam));
    case EM_EXLIMITTEXT:
      // Zero or less picks 0x10000. The limit counts for text that arrives later; what is shown
      // stays.
      state.limit = lParam <= 0 ? 0x10000 : static_cast<std::size_t>(lParam);
      return 0;
    case EM_SETBKGNDCOLOR: {
      COLORREF previous = state.background;
      state.background = wParam ? RGB(255, 255, 255) : static_cast<COLORREF>(lParam);
      InvalidateRect(window, nullptr);
      return static_cast<LRESULT>(previous);
    }
    case EM_GETTEXTRANGE:
      return TextRangeOf(state, window, reinterpret_cast<TEXTRANGEW*>(lParam));
    case EM_AUTOURLDETECT:
      state.detectUrls = wParam != 0;
      // The text and its wrapping are unchanged, so no new layout is needed; PaintPiece splits its
      // runs by the new links in the next frame.
      state.links = state.detectUrls ? DetectUrls(GetWindowTextW(window)) : std::vector<TextRange>{};
      InvalidateRect(window, nullptr);
      return 0;
    case EM_GETEVENTMASK:
      return static_cast<LRESULT>(state.eventMask);
    case EM_SETEVENTMASK: {
      std::uint32_t previous = state.eventMask;
      state.eventMask = static_cast<std::uint32_t>(lParam);
      return static_cast<LRESULT>(previous);
    }
    case EM_SETREADONLY: {
      std::uint32_t style = RichStyle(window);
      SetWindowLongPtrW(window, GWL_STYLE, wParam ? style | ES_READONLY : style & ~ES_READONLY);
      return 1;
    }
    case EM_SETWORDWRAPMODE:
      return 0;  // always wraps at words
    case EM_SETSCROLLPOS:
      if (auto* point = reinterpret_cast<const POINT*>(lParam)) {
        state.scrollPos = point->y;
        // Clamps the wanted position. Unlike ScrollBy this sends no EN_VSCROLL, since the scroll
        // was asked for from outside.
        PublishScroll(window, state);
        InvalidateRect(window, nullptr);
      }
      return 1;
    case EM_GETSCROLLPOS:
      if (auto* point = reinterpret_cast<POINT*>(lParam)) *point = {0, state.scrollPos};
      return 1;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace

LRESULT RichEditControlProcedure(HWND window, std::uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    auto state = std::make_shared<RichState>();
    state->metrics = MakePangoTextMetrics(GetScreenDpi().y);
    SetControlState(window, state);
    // Needs the metrics set above, because Replace lays out the text at once, even when it is
    // empty.
    Replace(window, *state, PlainDocument(GetWindowTextW(window), state->limit));
    return 0;
  }
  if (message == WM_NCDESTROY) {
    SetControlState(window, nullptr);
    return 0;
  }
  // Holding the state here keeps it alive to the end of the message, even if the parent destroys
  // the window on a link or scroll notification.
  auto state = std::static_pointer_cast<RichState>(GetControlState(window));
  if (!state) return DefWindowProcW(window, message, wParam, lParam);
  return HandleRich(window, *state, message, wParam, lParam);
}

}  // namespace Platform::WindowSystem
