/*
 * Turns UTF-16 text and a font description into Pango layouts, which are used here to measure text
 * and are offered to painting code through the header. A layout is built in a context cached per
 * DPI, and those contexts share one font map created on first use. The functions that make
 * contexts and layouts take no lock themselves, so the caller holds PangoLock from fetching the
 * context until the layout is released. The metrics class does this for each call and returns
 * plain numbers, so no Pango object leaves it.
 */
#include "platform/linux/window/pango_text.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangofc-fontmap.h>

#include <atomic>
#include <map>

#include "font_families.h"
#include "platform/machine/machine_text.h"

namespace Platform::WindowSystem {

namespace {

// The font map gets a fontconfig configuration of its own, the system's plus
// the family mapping, so the process-wide configuration is left alone.
PangoFontMap* FontMap() {
  // The initialiser runs once, on the first call, and the map is kept until the process ends
  // because cached contexts depend on it.
  static PangoFontMap* map = [] {
    PangoFontMap* fontMap = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (config) {
      // Parsed on top of the loaded system configuration, so the mapping adds to the system's
      // rules and does not replace them.
      FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(kFontFamiliesConf), FcTrue);
      // The font map takes its own reference to the configuration, so the destroy below gives up
      // just the one held here. If loading fails, the map stays on its default configuration.
      if (fontMap && PANGO_IS_FC_FONT_MAP(fontMap)) pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(fontMap), config);
      FcConfigDestroy(config);
    }
    return fontMap;
  }();
  return map;
}

std::atomic<std::uint64_t>& PangoLayoutsMade() {
  static std::atomic<std::uint64_t> made{0};
  return made;
}

}  // namespace

// Allocated and not freed, so the mutex can still be locked while static objects are being
// destroyed at exit.
std::mutex& PangoLock() {
  static std::mutex* lock = new std::mutex;
  return *lock;
}

PangoContext* SharedPangoContext(double dpi) {
  // A context per DPI; a window system sees one or two.
  static std::map<double, PangoContext*>* contexts = new std::map<double, PangoContext*>;
  // The key is compared as an exact double, so callers must pass the same value to share a
  // context.
  if (const auto found = contexts->find(dpi); found != contexts->end()) return found->second;
  PangoContext* context = pango_font_map_create_context(FontMap());
  pango_cairo_context_set_resolution(context, dpi);
  // Whole-pixel metrics and grey antialiasing keep renderings the same on
  // every machine.
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
  pango_cairo_context_set_font_options(context, options);
  cairo_font_options_destroy(options);
  contexts->emplace(dpi, context);
  return context;
}

PangoLayout* MakePangoLayout(PangoContext* context, const FontSpec& font, std::wstring_view text,
                             double layoutWidth, bool wrap, TextAlign alignment) {
  // Relaxed order is enough: the counter guards no other data.
  PangoLayoutsMade().fetch_add(1, std::memory_order_relaxed);
  PangoLayout* layout = pango_layout_new(context);
  PangoFontDescription* description = pango_font_description_new();
  std::string family = Utf16UnitsToUtf8(font.family);
  pango_font_description_set_family(description, family.c_str());
  // Pango sizes are integers in units of 1/PANGO_SCALE point. With a scale of 1024, 10.5 points
  // becomes 10752.
  pango_font_description_set_size(description, static_cast<gint>(font.sizePoints * PANGO_SCALE));
  pango_font_description_set_weight(description, (font.style & FontStyleBold) ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(description, (font.style & FontStyleItalic) ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  pango_layout_set_font_description(layout, description);
  pango_font_description_free(description);
  if (font.style & FontStyleUnderline) {
    PangoAttrList* attributes = pango_attr_list_new();
    // A new attribute spans the whole text by default, so no range is set. The list takes
    // ownership of it, and the layout keeps its own reference to the list.
    pango_attr_list_insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    pango_layout_set_attributes(layout, attributes);
    pango_attr_list_unref(attributes);
  }
  std::string utf8 = Utf16UnitsToUtf8(text);
  // The length is in UTF-8 bytes, not characters. Pango copies the text, so the local string may
  // go when the function returns.
  pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.size()));
  // Without a width the layout breaks just at line ends in the text. With one, a word too long for
  // the line is split between characters.
  if (wrap && layoutWidth > 0) {
    pango_layout_set_width(layout, static_cast<int>(layoutWidth * PANGO_SCALE));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  }
  pango_layout_set_alignment(layout, alignment == TextAlign::Centre ? PANGO_ALIGN_CENTER
                                     : alignment == TextAlign::Far  ? PANGO_ALIGN_RIGHT
                                                                    : PANGO_ALIGN_LEFT);
  return layout;
}

namespace {

class PangoTextMetrics : public TextMetrics {
 public:
  explicit PangoTextMetrics(double dpi) : dpi_(dpi) {}

  TextExtent Measure(const FontSpec& font, std::wstring_view text, double layoutWidth) override {
    std::lock_guard lock(PangoLock());
    PangoLayout* layout = MakePangoLayout(SharedPangoContext(dpi_), font, text, layoutWidth, true, TextAlign::Near);
    PangoRectangle logical{};
    // The logical rectangle, unlike the ink rectangle, counts spaces and full line height, so an
    // empty text still has a height.
    pango_layout_get_pixel_extents(layout, nullptr, &logical);
    g_object_unref(layout);
    return {static_cast<double>(logical.width), static_cast<double>(logical.height)};
  }

  double DescentPoints(const FontSpec& font) override {
    std::lock_guard lock(PangoLock());
    PangoContext* context = SharedPangoContext(dpi_);
    PangoLayout* layout = MakePangoLayout(context, font, L"", 0, false, TextAlign::Near);
    PangoFontMetrics* metrics = pango_context_get_metrics(context, pango_layout_get_font_description(layout), nullptr);
    double pixels = static_cast<double>(pango_font_metrics_get_descent(metrics)) / PANGO_SCALE;
    pango_font_metrics_unref(metrics);
    g_object_unref(layout);
    // Pixels to points: at 96 DPI, 4 pixels give 4 * 72 / 96 = 3 points.
    return pixels * 72.0 / dpi_;
  }

 private:
  double dpi_;
};

}  // namespace
}  // namespace Platform::WindowSystem

namespace Platform {

std::uint64_t TextLayoutsMadeForTesting() {
  return WindowSystem::PangoLayoutsMade().load(std::memory_order_relaxed);
}

std::unique_ptr<TextMetrics> MakePangoTextMetrics(double dpi) {
  // A zero or negative DPI becomes 96, which also keeps the division in DescentPoints away from
  // zero.
  return std::make_unique<WindowSystem::PangoTextMetrics>(dpi > 0 ? dpi : 96.0);
}

}  // namespace Platform
