#pragma once

// The process-wide, ordered list of preferred UI languages. Localized lookups
// (catalogs, entries of the resource archive) take the first language that
// has a localized version and fall back to English, the unlocalized version.
//
// A language code is narrow ASCII: "en", "ru", or language and region joined
// by "_" ("zh_TW", "pt_BR"); the empty code means no language. Codes compare
// byte by byte.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Common {

// Brings a code of any origin into the set the archive uses: a few regional
// codes keep or change their region ("zh_HK" gives "zh_TW", "en_UK" gives
// "en_GB"), all others keep their first two characters ("de-DE" gives "de").
// Null or shorter than 2 characters gives the empty code.
std::string NormalizeLanguageCode(const char* text);

// The language tried after `code` when the list comes from the system:
// "zh_TW" then "zh", "es" then "es_ES", "pt_BR" then "pt"; else empty.
std::string GetFallbackLanguage(const std::string& code);

// "<ISO 639 language>_<ISO 3166 country>" of a Windows language id (0x0409
// gives "en_US"); empty for an id this table does not know.
std::string LanguageIdToCode(std::uint16_t languageId);

// The user's preferred UI languages, normalized, most preferred first. Taken
// from the host's locale settings (LANGUAGE, then LC_ALL, LC_MESSAGES, LANG).
std::vector<std::string> GetSystemLanguageCodes();

// GetSystemLanguageCodes when it holds a non-empty code, else ["en"].
std::vector<std::string> GetDefaultUILanguages();

// Makes the normalized code the only preferred language and, when that
// changed the list, calls every listener in order on this thread with the
// language lock held. False (nothing changed) for a code that normalizes to
// empty; true otherwise.
bool SetUILanguage(const char* text);

using UILanguageListener = void (*)();

// Registers a listener and calls it once at once (a listener already
// registered stays where it is and is not called). A listener registered from
// inside another's first call lands ahead of it.
void AddUILanguageListener(UILanguageListener listener);
// Removes the listener; one that is not registered changes nothing.
void RemoveUILanguageListener(UILanguageListener listener);

// A copy of the preference list. The first use builds it from the system:
// each default code followed by its fallback, duplicates dropped.
std::vector<std::string> GetUILanguagePreferences();

// The machine-wide language (HKLM "SOFTWARE\Quorbel\Global" value
// "language") in UTF-8 with its NUL, when it is text and fits `capacity`
// bytes; false leaves the buffer as it was.
bool ReadRegistryUILanguage(char* buffer, std::size_t capacity);

// SetUILanguage with the machine-wide language (at most 7 characters), when
// there is one. The program calls it first thing in its run.
void ApplyRegistryUILanguage();

}  // namespace Common
