/*
 * Finds archive entries by trying language folders in order of preference and then the root, and
 * reads a found entry whole into memory. The other lookups build on OpenResourceEntryInLanguage
 * and OpenPreferredResourceEntry, and failures come back as null, not as error objects.
 */
#include "core/fileobj/resource_archive_entries.h"

#include "core/strings/text_conversion.h"
#include "core/i18n/ui_language.h"

#include <limits>
#include <new>

namespace Common {

namespace {

constexpr char kRootLanguage[] = "en";

std::unique_ptr<si_file> OpenByPath(ResourceArchive& archive, const std::string& path) {
  std::wstring wide;
  // A name that cannot be converted counts as a missing entry.
  if (!Utf8ToWide(wide, path.c_str())) return nullptr;
  return archive.OpenEntry(wide);
}

}  // namespace

std::unique_ptr<si_file> OpenResourceEntryInLanguage(ResourceArchive& archive, const char* name,
                                                     const std::string& code) {
  if (code.empty() || name == nullptr) return nullptr;
  return OpenByPath(archive, code == kRootLanguage ? std::string(name) : code + "/" + name);
}

std::unique_ptr<si_file> OpenPreferredResourceEntry(ResourceArchive& archive, const char* name,
                                                    std::string* language) {
  // "en" in the preferences means the root entry, so with the order "en", "de" an existing root
  // entry wins over the one in "de".
  for (const std::string& code : GetUILanguagePreferences()) {
    if (auto entry = OpenResourceEntryInLanguage(archive, name, code)) {
      if (language != nullptr) *language = code;
      return entry;
    }
  }
  // Set before the last attempt, so the caller gets "en" even if that open fails.
  if (language != nullptr) *language = kRootLanguage;
  return name != nullptr ? OpenByPath(archive, name) : nullptr;
}

std::unique_ptr<si_file> OpenResourceEntry(ResourceArchive* archive, const char* name,
                                           const char* code) {
  if (archive == nullptr) return nullptr;
  if (code != nullptr) return OpenResourceEntryInLanguage(*archive, name, code);
  return OpenPreferredResourceEntry(*archive, name);
}

std::string FindResourceEntryLanguage(ResourceArchive* archive, const char* name) {
  std::string language;
  // The entry is opened only to learn its language and is closed again at once.
  if (archive != nullptr) OpenPreferredResourceEntry(*archive, name, &language);
  return language;
}

std::unique_ptr<std::uint8_t[]> ReadResourceEntry(ResourceArchive* archive, const char* name,
                                                  const char* code, std::uint32_t* size) {
  std::unique_ptr<si_file> entry = OpenResourceEntry(archive, name, code);
  if (entry == nullptr || entry->HasError()) return nullptr;
  const std::uint64_t length = entry->Size();
  // The upper bound protects the 32-bit size: a length of 0x100000000 would be reported as 0.
  if (entry->HasError() || length == 0 || length > std::numeric_limits<std::uint32_t>::max()) {
    return nullptr;
  }
  std::unique_ptr<std::uint8_t[]> bytes(new (std::nothrow) std::uint8_t[length]);
  if (bytes == nullptr) return nullptr;
  entry->Read(bytes.get(), static_cast<std::size_t>(length));
  if (entry->HasError()) return nullptr;
  // Written only on success; on the null returns above the caller's variable keeps its old value.
  if (size != nullptr) *size = static_cast<std::uint32_t>(length);
  return bytes;
}

}  // namespace Common
