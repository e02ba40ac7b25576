#pragma once
#include <pango/pangocairo.h>

#include <mutex>
#include <string_view>

#include "platform/window/painter.h"
#include "platform/window/text_metrics.h"

// Text layout shared by measurement and painting. Pango's font map is not
// thread-safe, so every use holds PangoLock.
namespace Platform::WindowSystem {

std::mutex& PangoLock();

// A context at the DPI with the project's family mapping; caller unrefs.
PangoContext* MakePangoContext(double dpi);

// A layout of the text in the context; wrapped at layoutWidth when wrap is
// set and the width is positive. Caller unrefs.
PangoLayout* MakePangoLayout(PangoContext* context, const FontSpec& font, std::wstring_view text,
                             double layoutWidth, bool wrap, TextAlign alignment);

}  // namespace Platform::WindowSystem
