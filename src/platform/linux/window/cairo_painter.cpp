/*
 * Draws shapes, images and text on a cairo context for the Painter interface. Text is laid out by
 * Pango, placed by Box and shown by ShowLayout, with the Pango lock held from layout to release.
 * Images are wrapped as cairo surfaces that use the image's own pixels, both as a source and as a
 * target. Clip and translation live in the context, so callers bracket their changes with Save and
 * Restore.
 */
#include "platform/linux/window/cairo_painter.h"

#include <cmath>

#include "platform/linux/window/kept_text_layout.h"
#include "platform/linux/window/pango_text.h"

namespace Platform::WindowSystem {

namespace {

// Splits 0xAARRGGBB into fractions, with colour not multiplied by alpha: 0x80FF0000 becomes red
// 1.0 at alpha 128/255, about 0.5.
void SetColour(cairo_t* cr, std::uint32_t argb) {
  cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0,
                        ((argb >> 24) & 0xFF) / 255.0);
}

void RoundedPath(cairo_t* cr, double x, double y, double w, double h, double r) {
  // The radius is held to half the shorter side, or opposite corners would overlap: a 100 by 20
  // box asked for 30 gets 10. A negative radius becomes 0, giving square corners.
  r = std::max(0.0, std::min(r, std::min(w, h) / 2));
  // Without a new sub-path, cairo would draw a line from the current point to the first arc. The
  // straight sides need no calls, as each arc is joined to the one before it.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

// The image scaled on a surface of its own. The filter's sample positions
// then follow from the two sizes alone: scaled where the painter's surface
// begins, they would shift with each paint rectangle, and a part painted
// again would not match the whole by a shade.
cairo_surface_t* Scaled(cairo_surface_t* source, std::int32_t width, std::int32_t height, std::int32_t toWidth,
                        std::int32_t toHeight) {
  cairo_surface_t* scaled = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, toWidth, toHeight);
  cairo_t* cr = cairo_create(scaled);
  cairo_scale(cr, static_cast<double>(toWidth) / width, static_cast<double>(toHeight) / height);
  cairo_set_source_surface(cr, source, 0, 0);
  // Samples past the edge repeat the border pixels; otherwise the filter would mix in transparency
  // and fade the image's edges.
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  return scaled;
}

class CairoPainter : public Painter {
 public:
  CairoPainter(cairo_t* cr, double dpi, bool owns) : cr_(cr), dpi_(dpi), owns_(owns) {}
  ~CairoPainter() override {
    if (owns_) cairo_destroy(cr_);
  }

  void FillRectangle(std::uint32_t argb, const RectI& r) override {
    SetColour(cr_, argb);
    cairo_rectangle(cr_, r.x, r.y, r.width, r.height);
    cairo_fill(cr_);
  }

  void DrawRectangle(std::uint32_t argb, double pen, const RectI& r) override {
    SetColour(cr_, argb);
    cairo_set_line_width(cr_, pen);
    // A stroke lies half on each side of its path, so the half-pixel shift makes a one-pixel pen
    // fill whole pixels. With x 10 and width 5, the left line covers 10 to 11 and the right one 15
    // to 16, one pixel beyond the width.
    cairo_rectangle(cr_, r.x + 0.5, r.y + 0.5, r.width, r.height);
    cairo_stroke(cr_);
  }

  void FillRoundedRectangle(std::uint32_t argb, const RectI& r, double radius) override {
    SetColour(cr_, argb);
    RoundedPath(cr_, r.x, r.y, r.width, r.height, radius);
    cairo_fill(cr_);
  }

  void DrawRoundedRectangle(std::uint32_t argb, double pen, const RectI& r, double radius) override {
    SetColour(cr_, argb);
    cairo_set_line_width(cr_, pen);
    RoundedPath(cr_, r.x + 0.5, r.y + 0.5, r.width, r.height, radius);
    cairo_stroke(cr_);
  }

  void DrawImage(const Image& image, std::int32_t x, std::int32_t y) override {
    DrawImageStretched(image, {x, y, image.Width(), image.Height()});
  }

  void DrawImageStretched(const Image& image, const RectI& r) override {
    if (image.IsEmpty() || r.width <= 0 || r.height <= 0) return;
    // The cast only satisfies SurfaceOf's signature: the surface is used as a source here, and the
    // pixels are not written.
    cairo_surface_t* source = SurfaceOf(const_cast<Image&>(image));
    if (r.width != image.Width() || r.height != image.Height()) {
      cairo_surface_t* scaled = Scaled(source, image.Width(), image.Height(), r.width, r.height);
      cairo_surface_destroy(source);
      source = scaled;
    }
    cairo_save(cr_);
    cairo_rectangle(cr_, r.x, r.y, r.width, r.height);
    cairo_clip(cr_);
    cairo_set_source_surface(cr_, source, r.x, r.y);
    cairo_paint(cr_);
    // Undoes the clip and also drops the context's hold on the source before the surface is
    // released.
    cairo_restore(cr_);
    cairo_surface_destroy(source);
  }

  void DrawString(std::wstring_view text, const FontSpec& font, const TextFormat& format, std::uint32_t argb,
                  const RectF& layout) override {
    std::lock_guard lock(PangoLock());
    PangoLayout* pango =
        MakePangoLayout(SharedPangoContext(dpi_), font, text, layout.width, format.wrap, format.alignment);
    ShowLayout(pango, format, argb, layout);
    g_object_unref(pango);
  }

  void DrawString(TextLayoutCache& cache, std::wstring_view text, const FontSpec& font, const TextFormat& format,
                  std::uint32_t argb, const RectF& layout) override {
    // The layout comes from the cache and is not released here, unlike in the overload above. The
    // lock covers both the lookup and the drawing.
    std::lock_guard lock(PangoLock());
    ShowLayout(KeptPangoLayout(cache, dpi_, font, text, layout.width, format.wrap, format.alignment), format, argb,
               layout);
  }

  RectF MeasureString(std::wstring_view text, const FontSpec& font, const TextFormat& format,
                      const RectF& layout) override {
    std::lock_guard lock(PangoLock());
    PangoLayout* pango =
        MakePangoLayout(SharedPangoContext(dpi_), font, text, layout.width, format.wrap, format.alignment);
    // Uses the same layout settings and Box as DrawString, so the result is where the text would
    // go, before ShowLayout rounds the origin.
    RectF box = Box(pango, format, layout);
    g_object_unref(pango);
    return box;
  }

  void Save() override { cairo_save(cr_); }
  void Restore() override { cairo_restore(cr_); }
  // A clip can only shrink; a Restore to an earlier Save is what widens it again.
  void IntersectClip(const RectI& r) override {
    cairo_rectangle(cr_, r.x, r.y, r.width, r.height);
    cairo_clip(cr_);
  }
  void ExcludeClip(const RectI& r) override {
    if (r.width <= 0 || r.height <= 0) return;
    // The clip's box with the rectangle as a hole: one rectangle at a time,
    // so holes that overlap stay holes.
    double left = 0, top = 0, right = 0, bottom = 0;
    // The extents are in the current, translated coordinates, the same ones r uses.
    cairo_clip_extents(cr_, &left, &top, &right, &bottom);
    const cairo_fill_rule_t rule = cairo_get_fill_rule(cr_);
    cairo_new_path(cr_);
    cairo_rectangle(cr_, left, top, right - left, bottom - top);
    cairo_rectangle(cr_, r.x, r.y, r.width, r.height);
    // With the even-odd rule a point inside both rectangles is out. For a clip of 0 to 100 and a
    // hole of 20 to 40, 30 is counted twice and excluded, while 10 is counted once and kept. Any
    // part of r beyond the box counts once too, but the existing clip already shuts it out.
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_clip(cr_);
    // The rule is put back because later fills on this context use it too.
    cairo_set_fill_rule(cr_, rule);
  }
  void Translate(std::int32_t dx, std::int32_t dy) override { cairo_translate(cr_, dx, dy); }

 private:
  // Where the layout's ink box goes in the rectangle: the layout's own
  // alignment places lines inside its width, the line alignment places the
  // block vertically.
  static RectF Box(PangoLayout* pango, const TextFormat& format, const RectF& layout) {
    PangoRectangle logical{};
    pango_layout_get_pixel_extents(pango, nullptr, &logical);
    double x = layout.x;
    // Only text wrapped to a width is aligned by the layout itself; other text is shifted here. In
    // a width of 200, text 80 wide moves by 60 when centred and by 120 at the far side. Text wider
    // than the rectangle gets a negative shift and overhangs it.
    if (!(format.wrap && layout.width > 0)) {
      if (format.alignment == TextAlign::Centre) x += (layout.width - logical.width) / 2;
      if (format.alignment == TextAlign::Far) x += layout.width - logical.width;
    }
    double y = layout.y;
    if (format.lineAlignment == TextAlign::Centre) y += (layout.height - logical.height) / 2;
    if (format.lineAlignment == TextAlign::Far) y += layout.height - logical.height;
    return {x + logical.x, y, static_cast<double>(logical.width), static_cast<double>(logical.height)};
  }

  void ShowLayout(PangoLayout* pango, const TextFormat& format, std::uint32_t argb, const RectF& layout) {
    RectF box = Box(pango, format, layout);
    cairo_save(cr_);
    // A rectangle without width or height sets no clip, so its text is drawn in full.
    if (layout.width > 0 && layout.height > 0) {
      cairo_rectangle(cr_, layout.x, layout.y, layout.width, layout.height);
      cairo_clip(cr_);
    }
    SetColour(cr_, argb);
    // The layout places its lines inside its width itself: the origin is the
    // box less the line's own offset, or a centred wrapped text moves twice.
    PangoRectangle logical{};
    pango_layout_get_pixel_extents(pango, nullptr, &logical);
    // For a wrapped line of 80 centred in 200, logical.x is 60 and is already in box.x; taking it
    // off returns the origin to layout.x. Rounding starts the text at a whole coordinate.
    cairo_move_to(cr_, std::round(box.x - logical.x), std::round(box.y));
    pango_cairo_show_layout(cr_, pango);
    cairo_restore(cr_);
  }

  cairo_t* cr_;
  double dpi_;
  // When false, the context belongs to the caller and must outlive the painter.
  bool owns_;
};

}  // namespace

std::unique_ptr<Painter> MakeCairoPainter(cairo_t* context, double dpi, bool ownsContext) {
  return std::make_unique<CairoPainter>(context, dpi, ownsContext);
}

// The surface uses the image's memory without copying it, at four bytes a pixel with no row
// padding. The image must outlive the surface, and the caller destroys the surface.
cairo_surface_t* SurfaceOf(Image& image) {
  return cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(image.Data()), CAIRO_FORMAT_ARGB32,
                                             image.Width(), image.Height(), image.Width() * 4);
}

}  // namespace Platform::WindowSystem

namespace Platform {

// The painter owns the new context and through it the surface, so target must stay alive and keep
// its pixel buffer as long as the painter exists.
std::unique_ptr<Painter> MakeImagePainter(Image& target, double dpi) {
  cairo_surface_t* surface = WindowSystem::SurfaceOf(target);
  cairo_t* cr = cairo_create(surface);
  cairo_surface_destroy(surface);  // the context keeps its reference
  return WindowSystem::MakeCairoPainter(cr, dpi, true);
}

}  // namespace Platform
