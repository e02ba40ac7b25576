#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The smallest PE32+ image that carries a version resource with the given
// file version (and the same product version); tests put it where a program looks for a system library.
namespace TestSupport {

std::vector<std::uint8_t> MakePeVersionImage(std::uint16_t major, std::uint16_t minor, std::uint16_t build,
                                             std::uint16_t revision);

// Writes the image to a Windows path of the current test machine (folders made).
void WritePeVersionFile(const std::wstring& windowsPath, std::uint16_t major, std::uint16_t minor,
                        std::uint16_t build, std::uint16_t revision);

}  // namespace TestSupport
