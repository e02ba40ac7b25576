#pragma once
#include <cstdint>

#include "platform/threading/event.h"  // HANDLE
#include "platform/system/last_error.h"
#include "platform/registry/registry_text.h"  // ERROR_INVALID_DATA
#include "platform/security/token_access.h"   // ERROR_INVALID_OWNER

// The backup streams of a file or folder, shaped like BackupRead, BackupSeek
// and BackupWrite: a sequence of WIN32_STREAM_ID headers (20 bytes: id,
// attributes, 64-bit size, name size), each followed by its UTF-16 name and
// its data, in the Windows byte layout.
//
// The streams the emulated machine keeps: the security descriptor (from the
// file's recorded descriptor, platform/files/file_security.h; only with
// processSecurity), the data of a file, and the reparse data of a link
// opened itself. Alternate data streams are not stored: BackupWrite of one
// fails with ERROR_PATH_NOT_FOUND, as on a volume that cannot hold them.
// Extended attribute, link, property and object id streams are accepted and
// dropped. Attributes and times are not streams (the caller carries them).
//
// *context is null before the first call; the call that aborts (or a read
// that reaches the end and is then aborted) frees it.
namespace Platform {

namespace Win32 {
inline constexpr std::uint32_t ERROR_SEEK = 25;

inline constexpr std::uint32_t BACKUP_DATA = 1;
inline constexpr std::uint32_t BACKUP_EA_DATA = 2;
inline constexpr std::uint32_t BACKUP_SECURITY_DATA = 3;
inline constexpr std::uint32_t BACKUP_ALTERNATE_DATA = 4;
inline constexpr std::uint32_t BACKUP_LINK = 5;
inline constexpr std::uint32_t BACKUP_PROPERTY_DATA = 6;
inline constexpr std::uint32_t BACKUP_OBJECT_ID = 7;
inline constexpr std::uint32_t BACKUP_REPARSE_DATA = 8;
inline constexpr std::uint32_t BACKUP_SPARSE_BLOCK = 9;

inline constexpr std::uint32_t STREAM_NORMAL_ATTRIBUTE = 0;
inline constexpr std::uint32_t STREAM_CONTAINS_SECURITY = 2;
}  // namespace Win32

// Delivers the next bytes of the entry's streams; *read 0 at the end. The
// handle needs read access for a file's data (else ERROR_ACCESS_DENIED).
// With abort, frees the context and reads nothing.
bool BackupRead(HANDLE file, std::uint8_t* buffer, std::uint32_t size, std::uint32_t* read, bool abort,
                bool processSecurity, void** context);

// Skips forward inside the data of the current stream, never into the next
// header; fails with ERROR_SEEK when fewer bytes than asked remain (the
// amount moved is still stored).
bool BackupSeek(HANDLE file, std::uint32_t lowToSeek, std::uint32_t highToSeek, std::uint32_t* lowSeeked,
                std::uint32_t* highSeeked, void** context);

// Takes the next bytes of a stream sequence and applies each stream to the
// entry: data written from offset 0 (a sparse block at its offset), the
// security descriptor's parts set (only with processSecurity), reparse data
// set on an empty folder. A handle of a link opened itself takes no data
// (ERROR_ACCESS_DENIED). Malformed headers fail with ERROR_INVALID_DATA;
// descriptors above 64 KiB and reparse data above 16 KiB too. With abort,
// frees the context.
bool BackupWrite(HANDLE file, const std::uint8_t* buffer, std::uint32_t size, std::uint32_t* written, bool abort,
                 bool processSecurity, void** context);

}  // namespace Platform
