#pragma once

// An entry of a ZIP archive opened for reading: its data served stored or
// inflated, forward only, with the CRC-32 checked by the first read after the
// last byte. The entry keeps its archive alive.

#include "core/fileobj/file_object.h"
#include "files/zip/zip_archive.h"

#include <memory>

namespace Zip {

// Checks the entry's local header against its central record and prepares
// reading. Never null: a failed step leaves its error pending on the entry
// (0x4000E for a compression method other than stored or deflate, 0x40001
// when the header cannot be read, 0x4000D when it does not match, its data
// would reach past the entries' bytes or its announced size cannot be true).
std::unique_ptr<si_file> OpenEntry(std::shared_ptr<Archive> archive, const CentralEntry& entry);

}  // namespace Zip
