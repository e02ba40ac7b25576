#include "platform/linux/window/kept_text_layout.h"

#include <string>

#include "platform/linux/window/pango_text.h"

namespace Platform {

struct TextLayoutCache::Kept {
  // The inputs the layout was made from. The width only counts where the
  // text wraps, as it is only then given to the layout.
  std::wstring text;
  FontSpec font;
  double wrapWidth = 0;
  TextAlign alignment = TextAlign::Near;
  double dpi = 0;
  PangoLayout* layout = nullptr;

  Kept() = default;
  Kept(const Kept&) = delete;
  Kept& operator=(const Kept&) = delete;
  ~Kept() {
    if (layout == nullptr) return;
    std::lock_guard lock(WindowSystem::PangoLock());
    g_object_unref(layout);
  }
};

TextLayoutCache::TextLayoutCache() = default;
TextLayoutCache::~TextLayoutCache() = default;

}  // namespace Platform

namespace Platform::WindowSystem {

namespace {

double WrapWidthOf(double layoutWidth, bool wrap) { return wrap && layoutWidth > 0 ? layoutWidth : 0; }

bool KeptLayoutMatches(const TextLayoutCache::Kept& kept, double dpi, const FontSpec& font, std::wstring_view text,
                       double wrapWidth, TextAlign alignment) {
  return kept.dpi == dpi && kept.wrapWidth == wrapWidth && kept.alignment == alignment &&
         kept.font.sizePoints == font.sizePoints && kept.font.style == font.style && kept.font.family == font.family &&
         kept.text == text;
}

}  // namespace

PangoLayout* KeptPangoLayout(TextLayoutCache& cache, double dpi, const FontSpec& font, std::wstring_view text,
                             double layoutWidth, bool wrap, TextAlign alignment) {
  const double wrapWidth = WrapWidthOf(layoutWidth, wrap);
  std::unique_ptr<TextLayoutCache::Kept>& kept = cache.Slot();
  if (kept && KeptLayoutMatches(*kept, dpi, font, text, wrapWidth, alignment)) return kept->layout;
  // The lock is held by the caller, and the old layout's destructor takes it.
  if (kept) {
    g_object_unref(kept->layout);
    kept->layout = nullptr;
  } else {
    kept = std::make_unique<TextLayoutCache::Kept>();
  }
  kept->layout = MakePangoLayout(SharedPangoContext(dpi), font, text, wrapWidth, wrapWidth > 0, alignment);
  kept->text.assign(text);
  kept->font = font;
  kept->wrapWidth = wrapWidth;
  kept->alignment = alignment;
  kept->dpi = dpi;
  return kept->layout;
}

}  // namespace Platform::WindowSystem
