#pragma once

// Names as the server sends them, and datastore paths as it expects them.
// Names come from outside: any bytes decode to some text, and the only
// failure is a malformed percent escape, a Common::Error.

#include <string>
#include <string_view>

namespace VirtualWareRaw {

// The UTF-8 text as wide text; a text that is not valid UTF-8 keeps its
// bytes as characters (each byte one unit), so nothing is lost or replaced.
std::wstring Utf8ToWide(std::string_view text);

// The display form of an inventory name (machines, folders, vApps): the
// text decoded as by Utf8ToWide, then its percent escapes decoded ("a%2fb"
// is "a/b"). A "%" in the last two places stays; a "%" followed by a
// character that is not a hexadecimal digit throws 0x260005 with that
// character as "symbol".
std::wstring DecodeName(std::string_view name);

// "[" + datastore + "]".
std::string MakeDatastorePath(std::string_view datastore);
// "[" + datastore + "] " + path.
std::string MakeDatastoreFilePath(std::string_view datastore, std::string_view path);

}  // namespace VirtualWareRaw
