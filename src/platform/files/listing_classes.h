#pragma once

// Which information classes the folder listings of a drive answer
// (platform/files/file_listing.h). Every drive lists with and without file ids
// unless a test makes one refuse the class with ids, as some network file
// systems do: NtQueryDirectoryFile then answers it with
// STATUS_INVALID_PARAMETER.
namespace Platform {

void RefuseFileIdListingsForTesting(wchar_t letter, bool refuse);

}  // namespace Platform
