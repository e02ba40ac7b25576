#pragma once
#include <string>

// Internal: where the short (8.3) name of an entry is kept
// (platform/files/file_short_names.h): the extended attribute
// "user.orva.shortname" of the entry itself, never of what a link names.
namespace Platform::Detail {

// The entry's short name; empty when it has none.
std::wstring ReadShortName(const std::string& host);

}  // namespace Platform::Detail
