#pragma once

// ANSI colour sequences in message texts: ESC '[' numbers separated by ';'
// and ended by 'm', every number a mode (0-8), a foreground (30-37) or a
// background (40-47); an empty number counts as 0.

#include <cstddef>
#include <string>
#include <string_view>

namespace Logging {

struct ColorSequence {
  int mode = 0;
  int foreground = -1;  // 30-37, -1 when none
  int background = -1;  // 40-47, -1 when none
  // Characters up to and with the final 'm'; 0 when the text ends first.
  std::size_t length = 0;
};

// Parses a sequence at the start of the text. False when the text does not
// begin with one; true also for a text that ends inside the numbers.
bool ParseColorSequence(std::string_view text, ColorSequence& sequence);

// Cuts every complete sequence out of the text; true when any was cut.
bool RemoveColorSequences(std::string& text);

}  // namespace Logging
