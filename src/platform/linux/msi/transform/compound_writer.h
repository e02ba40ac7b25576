#pragma once

// Writes a compound file (version 3, 512-byte sectors): the container of
// Windows Installer transforms, with streams and sub-storages at any depth.
// Streams under the mini-stream cutoff go to the mini stream, as every
// reader expects. Private to the Windows Installer stand-in.

#include <string>
#include <vector>

#include "platform/linux/msi/transform/compound_storage.h"

namespace Platform::MsiInternal {

// The class of a transform's root storage, {000C1082-0000-0000-C000-000000000046}.
inline constexpr ClassId kTransformClass = {0x82, 0x10, 0x0C, 0x00, 0x00, 0x00, 0x00, 0x00,
                                            0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

// The whole file's bytes; false when a name is empty, too long or repeated
// among siblings, or the content exceeds what one header's FAT list
// addresses (about 7 MB).
bool BuildCompoundFile(const CompoundStorage& root, std::string& file);
// A file of streams at its root only.
bool BuildCompoundFile(const std::vector<CompoundStream>& streams, const ClassId& rootClass, std::string& file);

}  // namespace Platform::MsiInternal
