#pragma once

// A safe file name for a new virtual disk, made from a name the user or a
// template gave.

#include <string>

namespace VirtualWareRaw {

// The name up to its last ".vmdk" (case-sensitive; the whole name without
// one), every byte that is not an ASCII letter or digit turned into "_"
// (so a two-byte UTF-8 letter gives "__"), then ".vmdk". A stem longer than
// 75 bytes keeps its first 38 and ends in "_" and a new GUID, so that long
// names stay unique; the result is never longer than 80 bytes.
std::string MakeDiskFileName(const std::string& name);

}  // namespace VirtualWareRaw
