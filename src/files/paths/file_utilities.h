#pragma once

// Work on any object of the file model that reports through its result
// instead of throwing: an error a function reports is taken out of the
// object that held it.

#include "core/error/error.h"
#include "core/fileobj/file_object_dir.h"

#include <cstdint>

// The MD5 of everything the file yields from its current position, read in
// blocks of `blockSize` bytes (callers pass 0x10000).
Common::Error CalcMD5File(i_file* file, std::uint8_t digest[16], std::uint64_t blockSize);

// Makes the directory the object stands for exist, creating missing parents.
// "The file (folder) already exists." counts as success at every level.
Common::Error CreateDirRecursive(rio_dir* directory);

// Removes everything inside the directory and, unless `keepTop`, the
// directory itself. Junctions and directory links are removed as entries,
// never followed. The walk goes on after a failure: the first error is
// reported.
Common::Error RemoveDirRecursive(rio_dir* directory, bool keepTop);

// Copies the source into the target: inside the system while both are files
// it can copy between, in pieces of a few MiB, else (and for the rest) in
// blocks of `blockSize` read and written. `copied` counts the bytes written
// so far.
Common::Error SimpleCopyFile(i_file* source, o_file* target, std::uint64_t& copied, std::uint64_t blockSize);

namespace FileUtils {

// SimpleCopyFile without a count for the caller (callers pass 0x10000).
Common::Error CopyWholeFile(i_file* source, o_file* target, std::uint64_t blockSize);

}  // namespace FileUtils
