#pragma once

#include "platform/threading/event.h"  // HANDLE
#include "platform/system/last_error.h"

// Short (8.3) names of entries, shaped like SetFileShortNameW. The short
// name is kept with the entry and listed as its ShortName
// (platform/files/file_listing.h); an entry without one lists none. Opening an
// entry by its short name is not supported.
namespace Platform {

// Gives the entry of a handle opened with GENERIC_WRITE or DELETE
// (platform/files/file_handle.h) the short name; an empty name removes it.
// ERROR_INVALID_PARAMETER for a name that is not 8.3 (a base of 1 to 8 and an
// optional extension of 1 to 3 printable ASCII characters, none of
// "*+,./:;<=>?[\]| and no space at the end of either part);
// ERROR_ALREADY_EXISTS when another entry of the folder has the name as its
// long or short name (letters compared without case); ERROR_ACCESS_DENIED
// for a handle without that access or on a link.
bool SetFileShortNameW(HANDLE file, const wchar_t* shortName);

}  // namespace Platform
