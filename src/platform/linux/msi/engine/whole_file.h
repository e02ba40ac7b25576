#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Platform::MsiEngine {

// Writes all the bytes to the descriptor, through interrupted and short
// writes; false when some could not be written.
bool WriteWhole(int fd, std::string_view bytes);

// The bytes of the file at path, read whole without following a link;
// nothing, with errno telling why, when it cannot be, or when it holds more
// than limit bytes (EFBIG).
std::optional<std::string> ReadWhole(const std::string& path, std::size_t limit);

}  // namespace Platform::MsiEngine
