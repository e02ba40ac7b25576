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

// The process's context at the DPI with the project's family mapping and
// font options, made on first use and never changed, so layouts made in it
// stay valid. Borrowed: the caller does not unref it.
PangoContext* SharedPangoContext(double dpi);

// A layout of the text in the context; wrapped at layoutWidth when wrap is
// set and the width is positive. Caller unrefs. Counted for
// TextLayoutsMadeForTesting.
PangoLayout* MakePangoLayout(PangoContext* context, const FontSpec& font, std::wstring_view text,
                             double layoutWidth, bool wrap, TextAlign alignment);

}  // namespace Platform::WindowSystem
