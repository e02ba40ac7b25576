#pragma once

// The errors of the guest operations, each carrying the raising function's
// location.

#include <string>

#include "core/error/error.h"

namespace VirtualWareRaw {

// 0x530021 "Failed to find component '{0}." naming the missing reference.
Common::Error GuestComponentMissingError(const Common::ErrorLocation& location, const std::string& component);
// 0x53008B naming the guest operation, over the error of its call.
Common::Error GuestCallError(const Common::ErrorLocation& location, const std::string& operation,
                             const Common::Error& cause);
// 0x530129: VMware Tools does not run in the guest; no cause.
Common::Error ToolsUnavailableError(const Common::ErrorLocation& location);
// 0x53009A: a call succeeded but its result is missing or malformed.
Common::Error CallResultsError(const Common::ErrorLocation& location);

}  // namespace VirtualWareRaw
