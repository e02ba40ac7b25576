#pragma once

// How Windows Installer stores names and texts: stream names inside the
// compound file (pairs of name characters packed into one unit, a marker
// unit before the stream of a table) and the string pool's texts in the
// database's codepage. Private to the Windows Installer stand-in.

#include <string>

namespace Platform::MsiInternal {

// The stored name of a table's stream ("Property", "_StringPool").
std::u16string TableStreamName(const std::string& table);
// The stored name of any other stream ("Binary.Logo").
std::u16string PlainStreamName(const std::string& name);
// The UTF-8 name a stored name stands for, and whether it names a table.
std::string DecodeStreamName(const std::u16string& stored, bool& table);
// Sub-storages keep their names as they are (no packing): the UTF-8 name of
// a stored one, and the stored name of a UTF-8 one.
std::string StorageNameText(const std::u16string& stored);
std::u16string StoredStorageName(const std::string& name);
// A compound-file entry's name: its UTF-16LE bytes up to the terminator.
std::u16string EntryName(const std::string& utf16le);

// The iconv name of a Windows codepage; the neutral codepage 0 is read as
// the Western one.
std::string CodepageCharset(unsigned codepage);

}  // namespace Platform::MsiInternal
