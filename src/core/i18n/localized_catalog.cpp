/*
 * Ties the message catalog to the UI language. EnableLocalizedCatalog only stores a hook; the next
 * GetLocalizedString runs it, and it registers ReloadMessageCatalog as a listener, whose first
 * call comes at once and reads the archive. Later language changes load and swap the catalog
 * through the same functions. When nothing loads, the built-in English catalog becomes current,
 * replacing that of the previous language.
 */
#include "core/i18n/localized_catalog.h"

#include "core/fileobj/module_zip_access.h"
#include "core/strings/string_utils.h"
#include "core/i18n/ui_language.h"

#include <mutex>

namespace Common {

namespace {

void RegisterReloadListener() {
  // Several threads may make their first call at once; register once.
  static std::once_flag registered;
  // The first load runs inside call_once. A text lookup made during it does not come back here,
  // because the hook is taken out before it runs.
  std::call_once(registered, [] { AddUILanguageListener(&ReloadMessageCatalog); });
}

}  // namespace

void EnableLocalizedCatalog() noexcept { SetCatalogLoadHook(&RegisterReloadListener); }

void ReloadMessageCatalog() { GetMessageCatalog(); }

const MessageCatalog& GetMessageCatalog() {
  const MessageCatalog* loaded = LoadMessageCatalog();
  const MessageCatalog& catalog = loaded != nullptr ? *loaded : GetBuiltinCatalog();
  SetCurrentCatalog(catalog);
  return catalog;
}

const MessageCatalog* LoadMessageCatalog() {
  std::uint32_t size = 0;
  const auto block = ReadModuleZipEntry(kMessageCatalogEntry, &size);
  return block != nullptr ? LoadCatalog(block.get(), size) : nullptr;
}

std::wstring GetLocalizedStringFor(MessageKey key, const char* languageCode) {
  std::uint32_t size = 0;
  const auto block =
      ReadResourceEntry(GetModuleZipArchive(), kMessageCatalogEntry, languageCode, &size);
  std::wstring text;
  if (block != nullptr && ReadCatalogText(block.get(), size, key, text)) return text;
  return GetBuiltinCatalog().Text(key);
}

std::string GetUILanguage() {
  std::string language = FindResourceEntryLanguage(GetModuleZipArchive(), kMessageCatalogEntry);
  return language.empty() ? "en" : language.substr(0, 15);
}

std::vector<std::string> GetAvailableLanguages() {
  std::uint32_t size = 0;
  const auto bytes = ReadModuleZipEntry(kLocalesEntry, &size);
  if (bytes == nullptr) return {};
  return Split(std::string(reinterpret_cast<const char*>(bytes.get()), size), ',');
}

}  // namespace Common
