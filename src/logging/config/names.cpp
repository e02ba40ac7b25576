/*
 * Turns words into flag bits, levels and numbers, and values back into names, by linear search of
 * constant tables. The name parsers lower-case a word before the search, so table words have to be
 * lower case, while the printers use a spelling of their own. A parser that returns false leaves
 * its output untouched, so one kind of value can be tried after another. The list helpers cut
 * texts at commas or a chosen separator and keep no state between calls.
 */
#include "logging/config/names.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "logging/config/channel_config.h"
#include "logging/record/log.h"
#include "platform/system/ascii_text.h"

namespace Logging {
namespace {

// One bit with the name FormatFlags prints and up to three words ParseFlagName accepts; unused
// word slots are null.
struct FlagName {
  std::uint32_t value;
  const char* printed;
  const char* words[3];
};

// Printing order; the parser accepts every word of an entry.
constexpr FlagName kFlagNames[] = {
    {OF_TIMESTAMP, "OF_TIMESTAMP", {"of_timestamp", "timestamp", nullptr}},
    {OF_TZD, "OF_TZD", {"of_tzd", "tzd", nullptr}},
    {OF_PNAME, "OF_PNAME", {"of_pname", "pname", nullptr}},
    {OF_PID, "OF_PID", {"of_pid", "pid", nullptr}},
    {OF_TID, "OF_TID", {"of_tid", "tid", nullptr}},
    {OF_SIGNATURE, "OF_SIGNATURE", {"of_signature", "signature", "sign"}},
    {OF_DUMPERROR, "OF_DUMPERROR", {"of_dumperror", "dumperror", nullptr}},
    {OF_DUMPLINE, "OF_DUMPLINE", {"of_dumpline", "dumpline", nullptr}},
    {OF_DUMPFUNCTION, "OF_DUMPFUNCTION", {"of_dumpfunction", "dumpfunction", nullptr}},
    {OF_NOLF, "OF_NOLF", {"of_nolf", "nolf", nullptr}},
    {OF_HIGHLIGHT, "OF_HIGHLIGHT", {"of_highlight", "highlight", nullptr}},
    {OF_DEBUG, "OF_DEBUG", {"of_debug", "debug", nullptr}},
    {OF_NOSTDERR, "OF_NOSTDERR", {"of_nostderr", "nostderr", nullptr}},
    {OF_NATIVE_EOL, "OF_NATIVE_EOL", {"of_eol", "eol", nullptr}},
};

struct LevelName {
  std::int32_t level;
  const char* printed;
  const char* words[2];
};

constexpr LevelName kLevelNames[] = {
    {DEBUG_TRACE, "DEBUG_TRACE", {"debug_trace", "debug"}},
    {INFORMATION, "INFORMATION", {"information", "info"}},
    {WARNING, "WARNING", {"warning", "warn"}},
    {ERROR_TRACE, "ERROR_TRACE", {"error_trace", "error"}},
    {CRITICAL_ERROR, "CRITICAL_ERROR", {"critical_error", "critical"}},
    {BLOCKED, "BLOCKED", {"blocked", nullptr}},
};

struct TypeName {
  std::uint32_t type;
  const char* name;
};

constexpr TypeName kTypeNames[] = {
    {BACKEND_NULL, "null"},         {BACKEND_DEBUGGER, "debugger"}, {BACKEND_CONSOLE, "console"},
    {BACKEND_FILE, "file"},         {BACKEND_CUSTOM, "custom"},     {BACKEND_LOGSCOPE, "logscope"},
    {BACKEND_GATE, "gate"},         {BACKEND_FILEFOLDER, "filefolder"},
    {BACKEND_SHAREDFILE, "sharedfile"},
};

// Indexed by the result code itself, so a name's position has to equal its code. Slot 0 is null
// because code 0 is printed as a number.
constexpr const char* kResultNames[] = {
    nullptr,
    "LOGGING_RC_INTERNAL",
    "LOGGING_RC_INVALID_PARAM",
    "LOGGING_RC_REMOVE_CONSOLIDATED",
    "LOGGING_RC_ENDLESS_LOOP",
    "LOGGING_RC_CHANNEL_IS_ALREADY_EXISTS",
    "LOGGING_RC_CHANNEL_DOES_NOT_EXIST",
    "LOGGING_RC_UNSUPPORTED_BACKEND_TYPE",
    "LOGGING_RC_NO_SUCH_PROPERTY",
    "LOGGING_RC_PROPERTY_TYPE_MISMATCH",
    "LOGGING_RC_NO_ACCESS",
    "LOGGING_RC_READ_ONLY",
};

template <std::size_t N>
bool HasWord(const char* const (&words)[N], const std::string& word) {
  for (const char* candidate : words) {
    // Null slots are tested first, since comparing a std::string with a null pointer is undefined.
    if (candidate != nullptr && word == candidate) return true;
  }
  return false;
}

}  // namespace

bool ParseFlagName(const std::string& word, std::uint32_t& flags) {
  const std::string lower = Platform::LowerAscii(word);
  for (const FlagName& name : kFlagNames) {
    if (HasWord(name.words, lower)) {
      flags |= name.value;
      return true;
    }
  }
  // Not a known name, so a number is tried. Bits outside the configurable mask are dropped without
  // notice, and a number that has none left still counts as success.
  std::uint32_t number = 0;
  if (!ParseNumber(word, number)) return false;
  flags |= number & OF_CONFIGURABLE_MASK;
  return true;
}

std::string FormatFlags(std::uint32_t flags) {
  std::string text;
  for (const FlagName& name : kFlagNames) {
    if ((flags & name.value) == 0) continue;
    if (!text.empty()) text += " | ";
    text += name.printed;
  }
  return text.empty() ? "<none>" : text;
}

bool ParseLevelName(const std::string& word, std::int32_t& level) {
  const std::string lower = Platform::LowerAscii(word);
  for (const LevelName& name : kLevelNames) {
    if (HasWord(name.words, lower)) {
      level = name.level;
      return true;
    }
  }
  return false;
}

std::string FormatLevel(std::int32_t level) {
  for (const LevelName& name : kLevelNames) {
    if (name.level == level) return name.printed;
  }
  return {};
}

std::string FormatBackendType(std::uint32_t type) {
  for (const TypeName& name : kTypeNames) {
    if (name.type == type) return name.name;
  }
  return {};
}

std::string FormatResultCode(std::int32_t code) {
  // The lower bound keeps the null slot out of reach. The cast makes negative codes print
  // unsigned: -1 gives "4294967295".
  if (code > 0 && code < static_cast<std::int32_t>(std::size(kResultNames))) return kResultNames[code];
  return std::to_string(static_cast<std::uint32_t>(code));
}

bool ParseNumber(const std::string& text, std::uint32_t& value) {
  int base = 10;
  std::string digits = text;
  // The prefix is tested before the suffix: "0x1F" and "1Fh" both give 31, while "0x1Fh" fails
  // because the 'h' is left over after the digits.
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    digits = text.substr(2);
  } else if (!text.empty() && (text.back() == 'h' || text.back() == 'H')) {
    base = 16;
    digits.pop_back();
  }
  // A bare "0x" or "h" also arrives here and counts as 0.
  if (digits.empty()) {
    value = 0;
    return true;
  }
  errno = 0;
  char* end = nullptr;
  long long number = std::strtoll(digits.c_str(), &end, base);
  // strtoll stops at the first character it cannot use; anything but the terminator there refuses
  // the text, a lone "-" included.
  if (*end != '\0') return false;
  // Saturation is to the signed range, so "0xFFFFFFFF" becomes 0x7FFFFFFF, whereas "-1" is stored
  // as 0xFFFFFFFF.
  if (number > INT32_MAX) number = INT32_MAX;
  if (number < INT32_MIN) number = INT32_MIN;
  value = static_cast<std::uint32_t>(static_cast<std::int32_t>(number));
  return true;
}

bool ParseBool(const std::string& text) {
  const std::string lower = Platform::LowerAscii(text);
  return lower == "1" || lower == "yes" || lower == "true";
}

int ParseBoolOrOld(const std::string& text) {
  if (ParseBool(text)) return 1;
  return Platform::LowerAscii(text) == "old" ? 2 : 0;
}

std::map<std::string, std::string> ParseKeyValueList(const std::string& text) {
  std::map<std::string, std::string> list;
  std::size_t begin = 0;
  while (true) {
    const std::size_t comma = text.find(',', begin);
    const std::string piece = text.substr(begin, comma == std::string::npos ? std::string::npos : comma - begin);
    const std::size_t equals = piece.find('=');
    // The first '=' splits the piece and later ones belong to the value: "a=1,b=2=3,a=5" gives a
    // the value "1" and b the value "2=3". Blanks are kept in keys and values.
    if (equals != std::string::npos) list.emplace(piece.substr(0, equals), piece.substr(equals + 1));
    if (comma == std::string::npos) break;
    begin = comma + 1;
  }
  return list;
}

std::string GetListValue(const std::map<std::string, std::string>& list, const std::string& key,
                         const std::string& fallback) {
  const auto it = list.find(key);
  return it == list.end() ? fallback : it->second;
}

// A value found in the list is returned as its text without a check that it is a number; just the
// fallback is formatted here.
std::string GetListNumber(const std::map<std::string, std::string>& list, const std::string& key,
                          std::int32_t fallback) {
  const auto it = list.find(key);
  return it == list.end() ? std::to_string(fallback) : it->second;
}

std::int32_t ToInt(const std::string& text) {
  // strtoll clamps to its own range first, so even a longer run of digits ends at the limits
  // below.
  const long long number = std::strtoll(text.c_str(), nullptr, 10);
  if (number > INT32_MAX) return INT32_MAX;
  if (number < INT32_MIN) return INT32_MIN;
  return static_cast<std::int32_t>(number);
}

std::string FormatNameValue(const std::string& name, const std::string& value, bool comma) {
  return name + "=" + value + (comma ? "," : "");
}

std::string FormatNameValue(const std::string& name, std::uint64_t value, bool comma) {
  return FormatNameValue(name, std::to_string(value), comma);
}

std::vector<std::string> SplitText(const std::string& text, char separator) {
  std::vector<std::string> pieces;
  std::size_t begin = 0;
  // The bound admits begin equal to the size, which an empty text or a final separator produces;
  // the next step then moves past it and ends the loop. "a;;b;" cut at ';' gives "a" and "b".
  while (begin <= text.size()) {
    std::size_t end = text.find(separator, begin);
    if (end == std::string::npos) end = text.size();
    if (end > begin) pieces.push_back(text.substr(begin, end - begin));
    begin = end + 1;
  }
  return pieces;
}

}  // namespace Logging
