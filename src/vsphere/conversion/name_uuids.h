#pragma once

// UUIDs derived from names, for objects the server gives no UUID of their
// own: the MD5 digest of a text read as a GUID (first four bytes a
// little-endian 32-bit number, then two little-endian 16-bit numbers, then
// eight bytes in order), written upper-case with hyphens. The same text
// always gives the same UUID.

#include <string>
#include <string_view>

class ns1__ArrayOfPhysicalNic;

namespace VirtualWareRaw {

// The GUID text of the text's MD5 digest.
std::string MakeUuidFromText(std::string_view text);

// A standalone host's UUID: the MAC address of every NIC in array order,
// each followed by one blank. No NIC hashes the empty text.
std::string MakeUuidFromStrings(const ns1__ArrayOfPhysicalNic& nics);

// The first text (the second when the first is empty) followed by the suffix.
std::string MakeUuidFromName(std::string_view suffix, std::string_view first, std::string_view second);

}  // namespace VirtualWareRaw
