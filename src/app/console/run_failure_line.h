#pragma once

// What a failed run says on the terminal. A Windows installer shows its
// failure in its window; here the person who started the program from a
// shell sees one line on standard error, and the log has the details.

#include <cstdint>
#include <string>

#include "core/error/error.h"

namespace OrvaInstaller {

// Writes one line to standard error: the text (for an error, the texts of
// its chain), the code, the exit status the process ends with (the code's
// low byte) and the host folder of the run's logs, or that no log was
// written. The texts' own line breaks become blanks.
void SayRunFailure(const std::wstring& text, std::uint32_t code);
void SayRunFailure(const Common::Error& error);
// The same where the run ends with a code of its own, not the error's (the
// start-up's).
void SayRunFailure(const Common::Error& error, std::uint32_t code);

}  // namespace OrvaInstaller
