#pragma once
#include <cstdint>
#include <vector>

// The smallest PE32+ image that carries a version resource with the given
// file version (and the same product version, as most files carry it): the
// system libraries of an emulated machine whose version a program reads.
namespace Platform {

std::vector<std::uint8_t> MakeVersionImage(std::uint16_t major, std::uint16_t minor, std::uint16_t build,
                                           std::uint16_t revision);

}  // namespace Platform
