#pragma once

// Reads of exact byte ranges of an opened file for the injected-data readers;
// a failed or short read raises 0x028B0001 with the file's error as cause.

#include <cstddef>
#include <cstdint>

#include "core/fileobj/file_object.h"

namespace Injection {

std::uint64_t FileSize(ri_file& file);
void ReadBytesAt(ri_file& file, std::uint64_t position, void* buffer, std::size_t size);
std::uint16_t ReadU16At(ri_file& file, std::uint64_t position);
std::uint32_t ReadU32At(ri_file& file, std::uint64_t position);

}  // namespace Injection
