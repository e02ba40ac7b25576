#pragma once
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <string>

// Internal: how Windows facts of a file are kept on the host. DOS attributes
// live in the extended attribute "user.orva.attributes" (4 bytes, little
// endian); a junction is a symbolic link whose text ends in "/.".
namespace Platform::Detail {

// The DOS bits that are stored (read-only, hidden, system, archive, sparse,
// not content indexed); the others follow from the kind of file.
inline constexpr std::uint32_t kStoredAttributes = 0x1 | 0x2 | 0x4 | 0x20 | 0x200 | 0x2000;

// The stored bits of a file; 0 when none are stored (or for a link).
std::uint32_t ReadStoredAttributes(const std::string& host) noexcept;
// Stores the bits of kStoredAttributes; false with errno set on failure.
bool WriteStoredAttributes(const std::string& host, std::uint32_t attributes) noexcept;

// The link text of a junction to a host folder, and whether a link text is one.
std::string JunctionText(const std::string& targetHost);
bool IsJunctionText(const std::string& text) noexcept;

// The reparse tag of a link text (mount point or symbolic link).
std::uint32_t ReparseTagOf(const std::string& linkText) noexcept;

// The Windows attributes of a file from its lstat facts: a link is a
// reparse point (a folder one when it names a folder or is a junction); the
// stored bits are added; a file without any bit is FILE_ATTRIBUTE_NORMAL.
// *reparseTag receives the link's tag (0 for anything else) when given.
std::uint32_t WindowsAttributes(const std::string& host, const struct stat& st,
                                std::uint32_t* reparseTag = nullptr);

// The text of a symbolic link; empty when the path is not one.
std::string ReadLinkText(const std::string& host);

// The whole content of a host file of at most `limit` bytes; false (bytes
// empty) when it cannot be read, is no file or is larger. Read to its end,
// as files of /sys and /proc report no true size.
bool ReadHostFile(const std::string& host, std::size_t limit, std::string& bytes);
// The same for a name in an open folder (folder: its descriptor), which
// spares the walk of the whole path for each file of a folder read in turn.
bool ReadHostFileAt(int folder, const std::string& name, std::size_t limit, std::string& bytes);

// FILETIME (100 ns since 1601) of a host time, and back.
std::uint64_t FileTimeOf(const struct timespec& time) noexcept;
struct timespec TimespecOf(std::uint64_t fileTime) noexcept;

// Whether the folder that would hold the path exists (ERROR_FILE_NOT_FOUND
// against ERROR_PATH_NOT_FOUND for a missing file).
bool ParentExists(const std::string& host) noexcept;

// The folder that holds host ("/" for an entry of the root).
std::string ParentOf(const std::string& host);

// The host path of an existing entry given by its Windows path, with its
// stat (lstat unless followLinks); false with the last error set (a null
// path is ERROR_INVALID_PARAMETER).
bool ExistingHostEntry(const wchar_t* path, bool followLinks, std::string& host, struct stat& st);

// The last error for a failed lookup of host (errno ENOENT or ENOTDIR):
// ERROR_FILE_NOT_FOUND when its folder exists, else ERROR_PATH_NOT_FOUND;
// other errno values as they map.
void SetMissingError(const std::string& host) noexcept;

}  // namespace Platform::Detail
