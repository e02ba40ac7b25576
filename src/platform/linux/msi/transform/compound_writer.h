#pragma once

// Writes a compound file (version 3, 512-byte sectors) holding streams at
// its root: the container of Windows Installer transforms. Streams under the
// mini-stream cutoff go to the mini stream, as every reader expects.
// Private to the Windows Installer stand-in.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Platform::MsiInternal {

struct CompoundStream {
  std::u16string name;  // at most 31 UTF-16 units
  std::string bytes;
};

using ClassId = std::array<unsigned char, 16>;

// The class of a transform's root storage, {000C1082-0000-0000-C000-000000000046}.
inline constexpr ClassId kTransformClass = {0x82, 0x10, 0x0C, 0x00, 0x00, 0x00, 0x00, 0x00,
                                            0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

// The whole file's bytes; false when a name is too long or the content
// exceeds what one header's FAT list addresses (about 7 MB).
bool BuildCompoundFile(const std::vector<CompoundStream>& streams, const ClassId& rootClass, std::string& file);

}  // namespace Platform::MsiInternal
