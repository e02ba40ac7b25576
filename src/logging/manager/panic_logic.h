#pragma once

// The tracer over the back end of the channel "panic": error reports of the
// library reach that back end through it, bypassing the manager's delivery.
// It counts its references; the last Release frees it.

#include <memory>

#include "logging/record/log.h"

namespace Logging {

class Backend;

// A new panic logic holding one reference; null when it cannot be made.
Tracer* CreatePanicLogic(std::shared_ptr<Backend> backend);

}  // namespace Logging
