#pragma once

// The names Windows Installer gives its streams inside the compound file:
// pairs of name characters packed into one unit, and a marker unit before
// the stream of a table. Private to the Windows Installer stand-in.

#include <string>

namespace Platform::MsiInternal {

// The stored name of a table's stream ("Property", "_StringPool").
std::u16string TableStreamName(const std::string& table);
// The stored name of any other stream ("Binary.Logo").
std::u16string PlainStreamName(const std::string& name);
// The UTF-8 name a stored name stands for, and whether it names a table.
std::string DecodeStreamName(const std::u16string& stored, bool& table);

}  // namespace Platform::MsiInternal
