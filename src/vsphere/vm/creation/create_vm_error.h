#pragma once

// The error of a failed machine creation: 0x530013 "Failed to create virtual
// machine '{0}' ({1})." with the machine's name and the reason.

#include <string>

#include "core/error/error.h"

namespace VirtualWareRaw {

Common::Error CreateVMError(const Common::ErrorLocation& location, const std::wstring& name, const std::wstring& reason);

}  // namespace VirtualWareRaw
