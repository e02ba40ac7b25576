/*
 * Reads terminal colour sequences and strips them from text. RemoveColorSequences finds each
 * escape character and cuts only what ParseColorSequence accepts as complete, that is, with a
 * non-zero length.
 */
#include "logging/backends/color_sequence.h"

namespace Logging {
namespace {

constexpr char kEscape = '\x1b';

bool Apply(int number, ColorSequence& sequence) {
  if (number <= 8) {
    sequence.mode = number;
  } else if (number >= 30 && number <= 37) {
    sequence.foreground = number;
  } else if (number >= 40 && number <= 47) {
    sequence.background = number;
  } else {
    return false;
  }
  return true;
}

}  // namespace

// ESC[1;31m gives mode 1, foreground 31 and length 7. An omitted number counts as 0, so ESC[m sets
// mode 0.
bool ParseColorSequence(std::string_view text, ColorSequence& sequence) {
  sequence = ColorSequence();
  if (text.size() < 2 || text[0] != kEscape || text[1] != '[') return false;
  int number = 0;
  for (std::size_t i = 2; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      number = number * 10 + (c - '0');
      // Stops above the largest code accepted, which also keeps number from overflowing on a long
      // run of digits.
      if (number > 47) return false;
    } else if (c == ';' || c == 'm') {
      if (!Apply(number, sequence)) return false;
      number = 0;
      if (c == 'm') {
        sequence.length = i + 1;
        return true;
      }
    } else {
      return false;
    }
  }
  // The text ended before the m: valid so far, with length still 0.
  return true;
}

bool RemoveColorSequences(std::string& text) {
  bool removed = false;
  std::size_t from = 0;
  while ((from = text.find(kEscape, from)) != std::string::npos) {
    ColorSequence sequence;
    if (ParseColorSequence(std::string_view(text).substr(from), sequence) && sequence.length > 0) {
      text.erase(from, sequence.length);
      removed = true;
      // A cut may join the text around it into a new sequence further left.
      from = 0;
    } else {
      ++from;
    }
  }
  return removed;
}

}  // namespace Logging
