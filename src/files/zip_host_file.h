#pragma once

// A read-only random-access file over a host path, denying writers while it
// is open. Archives are opened through it until the file layer's root
// directory can open them.

#include "core/file_object.h"

#include <memory>
#include <string>

namespace Zip {

// Null when the file cannot be opened.
std::unique_ptr<ri_file> OpenHostFile(const std::string& path);

}  // namespace Zip
