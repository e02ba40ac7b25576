/*
 * Expands a template in one pass from left to right, comparing the text at each '{' with a fixed
 * table that pairs a placeholder with its bit. An enabled match is replaced by a value computed at
 * that moment. Inserted values are not scanned again, so a target text containing "{pid}" stays as
 * it is.
 */
#include "logging/config/name_template.h"

#include <unistd.h>

#include <cstdio>

#include "logging/record/local_time.h"
#include "logging/record/program_info.h"

namespace Logging {
namespace {

struct Placeholder {
  const char* name;
  std::uint32_t bit;
};
constexpr Placeholder kPlaceholders[] = {
    {"{pid}", PLACEHOLDER_PID},
    {"{pname}", PLACEHOLDER_PNAME},
    {"{date}", PLACEHOLDER_DATE},
    {"{target}", PLACEHOLDER_TARGET},
};

std::string DateText() {
  const LocalTime now = GetLocalTimeNow();
  char text[40];
  // Zero-padded fields from year down to second make these texts sort in time order.
  std::snprintf(text, sizeof(text), "%04i-%02i-%02i-%02i-%02i-%02i", now.year, now.month, now.day,
                now.hour, now.minute, now.second);
  return text;
}

std::string Value(std::uint32_t bit, const char* target) {
  switch (bit) {
    case PLACEHOLDER_PID: return std::to_string(static_cast<unsigned long>(getpid()));
    case PLACEHOLDER_PNAME: return GetProcessName();
    case PLACEHOLDER_DATE: return DateText();
    default: return target ? target : "0";
  }
}

}  // namespace

std::string ExpandNameTemplate(const std::string& text, std::uint32_t enabled, const char* target,
                               std::uint32_t* disabledMet) {
  if (disabledMet) *disabledMet = 0;
  std::string result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const Placeholder* met = nullptr;
    if (text[i] == '{') {
      for (const Placeholder& placeholder : kPlaceholders) {
        // compare() clips the range at the end of the text, so a cut-off "{pi" simply does not
        // match.
        if (text.compare(i, std::char_traits<char>::length(placeholder.name), placeholder.name) == 0) {
          met = &placeholder;
          break;
        }
      }
    }
    if (met && (enabled & met->bit)) {
      result += Value(met->bit, target);
      i += std::char_traits<char>::length(met->name);
      continue;
    }
    // Just the '{' is copied in this round; the rest of a disabled placeholder follows as ordinary
    // characters.
    if (met && disabledMet) *disabledMet |= met->bit;
    result += text[i++];
  }
  return result;
}

}  // namespace Logging
