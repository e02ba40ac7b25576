#pragma once

// The error of an operation that needs a machine on the server, asked of a
// machine that is only described: 0x530062 "Not implemented".

#include "core/error/error.h"

namespace VirtualWareRaw {

Common::Error NotImplementedError(const Common::ErrorLocation& location);

}  // namespace VirtualWareRaw
