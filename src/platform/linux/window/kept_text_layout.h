#pragma once
#include <pango/pangocairo.h>

#include <string_view>

#include "platform/window/painter.h"

// The pango layout a TextLayoutCache keeps: made in the shared context of its
// DPI and made again when any input of the layout changes. Callers hold
// PangoLock.
namespace Platform::WindowSystem {

// The kept layout for these inputs, made or made again when needed; borrowed
// from the cache.
PangoLayout* KeptPangoLayout(TextLayoutCache& cache, double dpi, const FontSpec& font, std::wstring_view text,
                             double layoutWidth, bool wrap, TextAlign alignment);

}  // namespace Platform::WindowSystem
