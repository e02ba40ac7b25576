#pragma once
#include <cairo.h>

#include "platform/window/painter.h"

namespace Platform::WindowSystem {

// A painter on a cairo context it does not own (the surface stays the caller's).
std::unique_ptr<Painter> MakeCairoPainter(cairo_t* context, double dpi, bool ownsContext);

// A cairo surface over the image's pixels; caller destroys it before the image.
cairo_surface_t* SurfaceOf(Image& image);

}  // namespace Platform::WindowSystem
