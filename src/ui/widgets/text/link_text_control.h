#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/window/painter.h"
#include "platform/window/window_types.h"
#include "ui/widgets/text/link_layout.h"

namespace WTLWidgets {

class Object;

// A native child window that shows a short rich text written in the link
// markup (link_markup.h) as its window text: words in a normal, a bold and a
// link font, line breaks and clickable links. It wraps the words at its width
// and paints them itself; a press on a link calls the link handler with the
// link's target, any other press (and a link press without a handler) goes
// to the owner widget, at the point in the tree's coordinates.
//
// The laid-out words are those of the last layout, a paint or a measurement
// at another width, until the next one; hit testing uses them. Words and
// their text layouts are kept between frames and made again only when the
// text, a font, the width, the centring or the DPI change.
class CStaticEx {
 public:
  class LinkHandler {
   public:
    virtual ~LinkHandler() = default;
    virtual void OnLinkClicked(const std::wstring& target) = 0;
  };

  explicit CStaticEx(Object* owner);
  ~CStaticEx();
  CStaticEx(const CStaticEx&) = delete;
  CStaticEx& operator=(const CStaticEx&) = delete;

  // A visible child of the host with an empty rectangle; false when the
  // window cannot be made.
  bool Create(Platform::HWND host);
  Platform::HWND GetWindow() const { return window_; }
  void Destroy();

  // The normal font; the link font (underlined while underline-links is set)
  // and the bold font are derived from it.
  void SetPointFont(float points, const std::wstring& family);
  // COLORREF values (0x00BBGGRR).
  void SetTextColour(std::uint32_t colorref) { text_ = colorref; }
  void SetBackgroundColour(std::uint32_t colorref) { background_ = colorref; }
  void SetLinkHandler(LinkHandler* handler) { handler_ = handler; }
  // Takes effect at the next SetPointFont.
  void SetUnderlineLinks(bool underline) { underlineLinks_ = underline; }
  // Centres every line from now on.
  void SetCentered() {
    centred_ = true;
    laidOut_.reset();
  }
  bool IsCentered() const { return centred_; }

  std::wstring GetPlainText() const { return plainText_; }
  // Lays the text out again and repaints.
  void LayOutAndPaint();
  // The height of the text laid out at the width (the lowest bottom edge).
  std::int32_t MeasureHeight(std::int32_t width);
  const std::vector<LinkSegment>& GetSegments() const { return segments_; }
  // The target of the link under the mouse; empty over no link.
  const std::wstring& GetHoveredLink() const { return hovered_; }

 private:
  Platform::LRESULT HandleMessage(std::uint32_t message, Platform::WPARAM wParam, Platform::LPARAM lParam);
  // Lays out the window text at the width; false for an empty text, which
  // leaves the words of the last layout.
  bool LayOut(std::int32_t width);
  void Paint();
  const LinkSegment* LinkAt(std::int32_t x, std::int32_t y) const;

  // What the kept words were laid out from; the fonts and centring reset it.
  struct LaidOutFrom {
    std::wstring text;
    std::int32_t width = 0;
    const Platform::TextMetrics* metrics = nullptr;
  };

  Object* owner_;
  Platform::HWND window_ = nullptr;
  LinkFonts fonts_;
  std::optional<LaidOutFrom> laidOut_;
  std::vector<LinkSegment> segments_;
  // One per segment, by index.
  std::vector<std::unique_ptr<Platform::TextLayoutCache>> segmentLayouts_;
  std::wstring plainText_;
  std::wstring hovered_;
  std::uint32_t text_ = 0x000000;
  std::uint32_t link_ = 0xCC6600;
  std::uint32_t hoveredLink_ = 0xCC6600;
  std::uint32_t background_ = 0xFFFFFF;
  bool underlineLinks_ = true;
  bool centred_ = false;
  LinkHandler* handler_ = nullptr;
};

// ARGB and COLORREF: red and blue swapped, alpha dropped or made opaque.
std::uint32_t ArgbToColorref(std::uint32_t argb);
std::uint32_t ColorrefToArgb(std::uint32_t colorref);

}  // namespace WTLWidgets
