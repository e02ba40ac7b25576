#pragma once
#include <string_view>

namespace Platform::MsiEngine {

// Writes all the bytes to the descriptor, through interrupted and short
// writes; false when some could not be written.
bool WriteWhole(int fd, std::string_view bytes);

}  // namespace Platform::MsiEngine
