/*
 * Turns the window's text into placed words and draws them. LayOut is the centre: it reads the
 * text back from the window, parses and places it, and keeps the result with the inputs it came
 * from. Painting, measuring and LayOutAndPaint go through it, so whichever ran last decides the
 * rectangles that LinkAt tests. Setters that change the layout drop laidOut_ and leave the work to
 * the next LayOut.
 */
#include "ui/widgets/text/link_text_control.h"

#include "platform/window/message_loop.h"
#include "platform/window/painter.h"
#include "platform/window/window.h"
#include "platform/window/window_owner.h"
#include "ui/widgets/object.h"
#include "ui/widgets/text_measure.h"

namespace WTLWidgets {

using namespace Platform::Win32;

namespace {
constexpr wchar_t kLinkTextClass[] = L"OrvaLinkText";
}

std::uint32_t ArgbToColorref(std::uint32_t argb) {
  // Swaps the lowest and the third byte and leaves green in place: 0xFF0066CC becomes 0x00CC6600.
  return ((argb & 0xFF) << 16) | (argb & 0xFF00) | ((argb >> 16) & 0xFF);
}

// The swap is its own inverse, so the same function serves both ways; only the opaque alpha is
// added.
std::uint32_t ColorrefToArgb(std::uint32_t colorref) { return 0xFF000000u | ArgbToColorref(colorref); }

CStaticEx::CStaticEx(Object* owner) : owner_(owner) {
  // The system font until the owner sets one.
  SetPointFont(9, L"Segoe UI");
}

CStaticEx::~CStaticEx() { Destroy(); }

bool CStaticEx::Create(Platform::HWND host) {
  Platform::RegisterClassW(kLinkTextClass, &Platform::OwnedWindow::Procedure<CStaticEx, &CStaticEx::HandleMessage>);
  window_ = Platform::CreateWindowExW(0, kLinkTextClass, L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, host, 0);
  if (!window_) return false;
  Platform::OwnedWindow::Attach(window_, this);
  return true;
}

void CStaticEx::Destroy() {
  // Lets the destructor follow an explicit Destroy, and covers a Create that failed or never ran.
  if (!window_) return;
  Platform::OwnedWindow::Detach(window_);
  Platform::DestroyWindow(window_);
  window_ = nullptr;
}

void CStaticEx::SetPointFont(float points, const std::wstring& family) {
  // The bold font needs no comparison of its own below, as it is derived from the normal one.
  const LinkFonts fonts = MakeLinkFonts(points, family, underlineLinks_);
  // The owner sets its font again on every relayout; the same font keeps the words.
  if (fonts_.normal == fonts.normal && fonts_.link == fonts.link) return;
  fonts_ = fonts;
  laidOut_.reset();
}

bool CStaticEx::LayOut(std::int32_t width) {
  std::wstring text = window_ ? Platform::GetWindowTextW(window_) : std::wstring();
  if (text.empty()) {
    plainText_.clear();
    return false;
  }
  const Platform::TextMetrics* metrics = &GetTextMetrics();
  // The metrics are compared by address, so installing another implementation also forces a new
  // layout.
  if (laidOut_ && laidOut_->width == width && laidOut_->metrics == metrics && laidOut_->text == text) return true;
  std::vector<LinkSegment> segments = ParseLinkMarkup(text);
  LinkLayoutResult result = LayOutLinkSegments(segments, fonts_, width, centred_);
  // Replaces the vector, so a segment pointer from LinkAt must not be used after a layout.
  segments_ = std::move(segments);
  plainText_ = std::move(result.plainText);
  while (segmentLayouts_.size() < segments_.size()) segmentLayouts_.push_back(std::make_unique<Platform::TextLayoutCache>());
  // Cuts the surplus so both vectors share one index in Paint; going from five segments to three
  // frees the last two caches. The others are reused.
  segmentLayouts_.resize(segments_.size());
  laidOut_ = LaidOutFrom{std::move(text), width, metrics};
  return true;
}

void CStaticEx::LayOutAndPaint() {
  if (!window_) return;
  Platform::RECT client{};
  Platform::GetClientRect(window_, &client);
  // The result does not matter here: an emptied text needs the repaint too, to clear the old
  // words.
  LayOut(client.right);
  Platform::InvalidateRect(window_, nullptr);
}

std::int32_t CStaticEx::MeasureHeight(std::int32_t width) {
  if (!LayOut(width)) return 0;
  std::int32_t height = 0;
  // Takes the lowest edge of all segments, not the last one's: bottoms of 18, 34 and 33 give 34.
  for (const LinkSegment& segment : segments_) height = std::max(height, segment.rect.y + segment.rect.height);
  return height;
}

void CStaticEx::Paint() {
  Platform::PaintScope scope(window_);
  Platform::Painter* painter = scope.GetPainter();
  if (!painter) return;
  Platform::RECT client{};
  Platform::GetClientRect(window_, &client);
  // Filled before the layout, so a window with an empty text still gets its background.
  painter->FillRectangle(ColorrefToArgb(background_), {0, 0, client.right, client.bottom});
  // Laid out at the window's width now: a measurement may have left another.
  if (!LayOut(client.right)) return;
  std::vector<const Platform::FontSpec*> chosen = SelectSegmentFonts(segments_, fonts_);
  const Platform::TextFormat oneLine{Platform::TextAlign::Near, Platform::TextAlign::Near, false};
  for (std::size_t i = 0; i < segments_.size(); ++i) {
    const LinkSegment& segment = segments_[i];
    std::uint32_t colour = text_;
    // Compared by target, so every word of a wrapped link changes together, as do other links with
    // the same target.
    if (segment.target) colour = *segment.target == hovered_ ? hoveredLink_ : link_;
    std::wstring drawn = segment.text;
    // Works on the copy: the blank after a link's last word would be underlined with it, while the
    // segment keeps its full text.
    if ((segment.flags & kLinkEnds) && !drawn.empty() && drawn.back() == L' ') drawn.pop_back();
    const Platform::RectI& r = segment.rect;
    painter->DrawString(*segmentLayouts_[i], drawn, *chosen[i], oneLine, ColorrefToArgb(colour),
                        {static_cast<double>(r.x), static_cast<double>(r.y), static_cast<double>(r.width + 1),
                         static_cast<double>(r.height)});
  }
}

// Both edges count: a segment at x 10 with width 30 is hit from 10 to 40. Where two links touch,
// the earlier segment wins. The pointer holds until the next layout.
const LinkSegment* CStaticEx::LinkAt(std::int32_t x, std::int32_t y) const {
  for (const LinkSegment& segment : segments_) {
    if (!segment.target) continue;
    const Platform::RectI& r = segment.rect;
    if (r.x <= x && x <= r.x + r.width && r.y <= y && y <= r.y + r.height) return &segment;
  }
  return nullptr;
}

Platform::LRESULT CStaticEx::HandleMessage(std::uint32_t message, Platform::WPARAM wParam, Platform::LPARAM lParam) {
  std::int32_t x = Platform::PointParamX(lParam);
  std::int32_t y = Platform::PointParamY(lParam);
  switch (message) {
    case WM_PAINT:
      Paint();
      return 0;
    case WM_MOUSEMOVE: {
      const LinkSegment* link = LinkAt(x, y);
      // No link gives an empty target, so moving off a link clears the hover. The comparison below
      // avoids a repaint for each move within the same link.
      std::wstring target = link ? *link->target : std::wstring();
      if (target != hovered_) {
        hovered_ = target;
        Platform::InvalidateRect(window_, nullptr);
      }
      return 0;
    }
    case WM_LBUTTONDOWN: {
      const LinkSegment* link = LinkAt(x, y);
      if (link && handler_) {
        // A copy: the handler may change the text and with it the words.
        std::wstring target = *link->target;
        handler_->OnLinkClicked(target);
        return 0;
      }
      if (owner_) {
        // Mouse positions count from the window's corner, so its screen position is added for the
        // owner: x 5 in a window at 200 becomes 205.
        Platform::RECT rect{};
        Platform::GetWindowRect(window_, &rect);
        owner_->OnMouseDown(x + rect.left, y + rect.top, false);
      }
      return 0;
    }
    default:
      return Platform::DefWindowProcW(window_, message, wParam, lParam);
  }
}

}  // namespace WTLWidgets
