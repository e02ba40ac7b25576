#pragma once

// The one trace event a guest operation writes before it talks to the host
// (level 1, code 0x53), with where it was written: "tag" (the location id
// in hexadecimal), "file" ("path:line") and "function".

#include <string>

#include "core/error/error_location.h"

namespace VirtualWareRaw {

void TraceWithLocation(const Common::ErrorLocation& location, const std::wstring& text);

}  // namespace VirtualWareRaw
