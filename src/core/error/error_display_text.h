#pragma once

// The short text of an error for message boxes and the wizard's error page.

#include "core/error/error.h"

#include <string>

namespace OrvaInstaller {

// The error's own text; when the deepest cause of the chain has a non-empty
// text that differs from it, a line feed and that text. Middle causes are not
// shown.
std::wstring GetErrorDisplayText(const Common::Error& error);

}  // namespace OrvaInstaller
