#pragma once

// The message catalog in the UI language: read from the resource archive,
// made current on every change of the UI language. Every accepted catalog
// stays in memory, so texts handed out earlier stay valid.

#include "core/i18n/catalog.h"

#include <string>
#include <vector>

namespace Common {

// The catalog entry of the resource archive, at the root for English (empty
// there: English is built in) and in each language's folder.
inline constexpr char kMessageCatalogEntry[] = "orva-setup.msg";
// The languages the archive offers, comma-separated.
inline constexpr char kLocalesEntry[] = "locales";

// Arms the catalog's loader: the next GetLocalizedString registers
// ReloadMessageCatalog as a UI-language listener, which loads the catalog of
// the current language at once.
void EnableLocalizedCatalog() noexcept;

// The UI-language listener: makes the current language's catalog current.
void ReloadMessageCatalog();

// Makes the preferred language's catalog (else the built-in one) current and
// returns it.
const MessageCatalog& GetMessageCatalog();

// The catalog entry of the first preferred language that has one (else the
// root entry), when it passes the catalog checks; null otherwise.
const MessageCatalog* LoadMessageCatalog();

// The key's text in that language's catalog ("en": the root entry), without
// changing the current catalog; the built-in English text when that language
// has no usable catalog.
std::wstring GetLocalizedStringFor(MessageKey key, const char* languageCode);

// The language whose catalog entry is used ("en" when only the root entry or
// none exists).
std::string GetUILanguage();

// The "locales" entry split at ","; empty when the entry is missing or empty.
std::vector<std::string> GetAvailableLanguages();

}  // namespace Common
