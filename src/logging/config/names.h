#pragma once

// The textual names of the logging values, with their parsers and printers,
// and the small text helpers of commands and configuration texts.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Logging {

// A flag name (any case: "TZD", "of_tzd") ORs its bit into `flags`; a number
// ORs its configurable bits. False, flags unchanged, for anything else.
bool ParseFlagName(const std::string& word, std::uint32_t& flags);
// The names of the set flags joined by " | "; "<none>" when none is set.
std::string FormatFlags(std::uint32_t flags);

// A level name in any case ("warning", "WARN"); numbers are not levels.
bool ParseLevelName(const std::string& word, std::int32_t& level);
// Empty texts for values without a name.
std::string FormatLevel(std::int32_t level);
std::string FormatBackendType(std::uint32_t type);
// The LOGGING_RC name; other codes (0 among them) in unsigned decimal.
std::string FormatResultCode(std::int32_t code);

// Decimal, "0x" hexadecimal or hexadecimal ended by 'h'; leading blanks and a
// sign allowed; values beyond the signed 32-bit range saturate. Nothing may
// follow the digits. The empty text is 0.
bool ParseNumber(const std::string& text, std::uint32_t& value);
// "1", "yes", "true" in any case.
bool ParseBool(const std::string& text);
// 1 for a true text, 2 for "old", 0 otherwise.
int ParseBoolOrOld(const std::string& text);

// "a=1,b=2": pieces without '=' are ignored; the first of equal keys stays.
std::map<std::string, std::string> ParseKeyValueList(const std::string& text);
std::string GetListValue(const std::map<std::string, std::string>& list, const std::string& key,
                         const std::string& fallback);
std::string GetListNumber(const std::map<std::string, std::string>& list, const std::string& key,
                          std::int32_t fallback);
// The signed value of the leading digits; 0 when there are none.
std::int32_t ToInt(const std::string& text);
std::string FormatNameValue(const std::string& name, const std::string& value, bool comma);
std::string FormatNameValue(const std::string& name, std::uint64_t value, bool comma);
// The non-empty pieces between separators.
std::vector<std::string> SplitText(const std::string& text, char separator);

}  // namespace Logging
