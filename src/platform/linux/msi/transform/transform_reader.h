#pragma once

// Reads a Windows Installer transform and applies it to a database
// snapshot: the string pool, the "_Tables" and "_Columns" rows first, then
// each table's rows by their masks and the streams of stream fields, last
// the streams outside tables and the sub-storages it adds or replaces. The
// file is outside input: every size, reference and row is checked, and a
// damaged transform is refused with the reason, never half-read past the
// damage. Private to the Windows Installer stand-in.

#include <string>
#include <string_view>

#include "platform/linux/msi/transform/database_snapshot.h"

namespace Platform::MsiInternal {

// Transforms larger than this are refused.
inline constexpr std::size_t kMaxTransformSize = 256u * 1024 * 1024;

// False, with problem set and snapshot possibly part-changed, when the file
// is no well-formed transform or does not fit the snapshot's tables.
bool ApplyTransform(std::string_view file, DatabaseSnapshot& snapshot, std::string& problem);

}  // namespace Platform::MsiInternal
