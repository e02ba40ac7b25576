#pragma once

#include "core/error/error.h"

namespace OrvaInstaller {

// Fills "{0}" of the pattern with the error's text and logs the result at
// INFORMATION on the channel (null: the default one) unless it is empty.
void LogWarningWithError(const char* channel, const char* pattern, const Common::Error& error);

}  // namespace OrvaInstaller
