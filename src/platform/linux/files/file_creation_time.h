#pragma once
#include <cstdint>
#include <string>

// Internal: the creation time of a file. The host cannot set a file's birth
// time, so a time set through SetFileTime is kept in the extended attribute
// "user.orva.created" (8 bytes, little endian, FILETIME) and wins over it.
namespace Platform::Detail {

// The kept time, else `birth` (the host's birth or last-write time).
std::uint64_t CreationTimeOf(const std::string& host, std::uint64_t birth) noexcept;
// Keeps the time; false (errno set) when the host cannot (links, file
// systems without extended attributes).
bool KeepCreationTime(const std::string& host, std::uint64_t fileTime) noexcept;

}  // namespace Platform::Detail
