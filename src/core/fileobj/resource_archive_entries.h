#pragma once

// Entries of the program's resource archive in the user's language. An entry
// is localized by the entry of the same name in the folder named by the
// language code ("ru/resource.xml"); "en" stands for the entry at the root.

#include "core/fileobj/file_object.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Common {

// An archive of resources (the file layer's ZIP reader behind it). Safe to
// use from several threads at once.
class ResourceArchive {
 public:
  virtual ~ResourceArchive() = default;
  // The entry at this relative path ("/" separators) opened for reading, or
  // null when there is none.
  virtual std::unique_ptr<si_file> OpenEntry(const std::wstring& path) = 0;
};

// The entry in exactly this language ("en": the root entry); null for an
// empty code or when there is no such entry. Names are UTF-8.
std::unique_ptr<si_file> OpenResourceEntryInLanguage(ResourceArchive& archive, const char* name,
                                                     const std::string& code);

// The entry in the first preferred UI language that has it, else the root
// entry (or null). `language`, when given, receives the language found, "en"
// for the root entry and when nothing was found.
std::unique_ptr<si_file> OpenPreferredResourceEntry(ResourceArchive& archive, const char* name,
                                                    std::string* language = nullptr);

// Null archive: null. With a code: that language only; without: the
// preferred language.
std::unique_ptr<si_file> OpenResourceEntry(ResourceArchive* archive, const char* name,
                                           const char* code = nullptr);

// The language in which the entry is found ("en" for the root entry or none
// at all); empty for a null archive.
std::string FindResourceEntryLanguage(ResourceArchive* archive, const char* name);

// The whole entry (OpenResourceEntry), or null when there is no such entry,
// it is empty, larger than 4 GiB or cannot be read. `size` receives its size.
std::unique_ptr<std::uint8_t[]> ReadResourceEntry(ResourceArchive* archive, const char* name,
                                                  const char* code = nullptr,
                                                  std::uint32_t* size = nullptr);

}  // namespace Common
