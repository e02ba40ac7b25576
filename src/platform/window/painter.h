#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/window/image.h"
#include "platform/window/text_metrics.h"
#include "platform/window/window_types.h"

// The drawing operations the widgets use, with the geometry of GDI+: integer
// rectangles (x, y, width, height); an outline of pen width 1 covers the
// pixels x .. x + width; colours are ARGB (alpha in the top byte).
namespace Platform {

struct RectI {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
};

struct RectF {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
};

enum class TextAlign { Near = 0, Centre = 1, Far = 2 };

struct TextFormat {
  TextAlign alignment = TextAlign::Near;
  TextAlign lineAlignment = TextAlign::Near;
  bool wrap = true;
};

// The layout of one text kept between frames by what draws it again and
// again (a label): DrawString with it lays the text out anew only when the
// text, font, format, layout width or DPI differ from its last use. It works
// with any painter and belongs to the thread that paints.
class TextLayoutCache {
 public:
  TextLayoutCache();
  ~TextLayoutCache();
  TextLayoutCache(const TextLayoutCache&) = delete;
  TextLayoutCache& operator=(const TextLayoutCache&) = delete;

  // What the window system keeps; defined by it.
  struct Kept;
  std::unique_ptr<Kept>& Slot() noexcept { return kept_; }

 private:
  std::unique_ptr<Kept> kept_;
};

// How many text layouts the window system has made in this process, so a
// test can tell a kept layout from a new one.
std::uint64_t TextLayoutsMadeForTesting();

class Painter {
 public:
  virtual ~Painter() = default;
  virtual void FillRectangle(std::uint32_t argb, const RectI& rect) = 0;
  virtual void DrawRectangle(std::uint32_t argb, double penWidth, const RectI& rect) = 0;
  virtual void FillRoundedRectangle(std::uint32_t argb, const RectI& rect, double radius) = 0;
  virtual void DrawRoundedRectangle(std::uint32_t argb, double penWidth, const RectI& rect, double radius) = 0;
  // The whole image at its pixel size.
  virtual void DrawImage(const Image& image, std::int32_t x, std::int32_t y) = 0;
  virtual void DrawImageStretched(const Image& image, const RectI& rect) = 0;
  // The text in the rectangle, aligned and wrapped by the format, clipped to it.
  virtual void DrawString(std::wstring_view text, const FontSpec& font, const TextFormat& format,
                          std::uint32_t argb, const RectF& layout) = 0;
  // The same, reusing the layout kept in cache while its inputs stay the same.
  virtual void DrawString(TextLayoutCache& cache, std::wstring_view text, const FontSpec& font,
                          const TextFormat& format, std::uint32_t argb, const RectF& layout) = 0;
  // The bounding box DrawString would fill with the same arguments.
  virtual RectF MeasureString(std::wstring_view text, const FontSpec& font, const TextFormat& format,
                              const RectF& layout) = 0;
  // Clip and translation stack: Save, then SetClip/Translate, then Restore.
  virtual void Save() = 0;
  virtual void Restore() = 0;
  virtual void IntersectClip(const RectI& rect) = 0;
  // Nothing is drawn inside the rectangle until the clip is restored.
  virtual void ExcludeClip(const RectI& rect) = 0;
  virtual void Translate(std::int32_t dx, std::int32_t dy) = 0;
};

// A painter on an image, text rendered by pango at the DPI.
std::unique_ptr<Painter> MakeImagePainter(Image& target, double dpi);

// Painting a window in its WM_PAINT: the painter draws in the window's client
// coordinates, clipped to its update rectangle and kept off its visible
// children (they show what they painted themselves, as with WS_CLIPCHILDREN);
// the destructor validates.
class PaintScope {
 public:
  explicit PaintScope(HWND window);
  ~PaintScope();
  PaintScope(const PaintScope&) = delete;
  PaintScope& operator=(const PaintScope&) = delete;
  // Null when the window cannot be painted (unknown, hidden, empty).
  Painter* GetPainter() noexcept { return painter_.get(); }
  RECT PaintRect() const noexcept { return paint_; }

 private:
  HWND window_;
  RECT paint_{};
  std::unique_ptr<Painter> painter_;
};

}  // namespace Platform
