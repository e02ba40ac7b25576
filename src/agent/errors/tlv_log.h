#pragma once
#include <functional>
#include <string>

#include "agent/errors/tlv_error.h"

// The library's own log: one line per call on standard output, with a level
// prefix. The threshold is fixed at err, so only error lines appear.
namespace Tlv {

inline constexpr int kLogErr = 0;
inline constexpr int kLogWarn = 1;
inline constexpr int kLogInf = 2;
inline constexpr int kLogDbg = 3;

// Writes prefix + text when 0 <= level <= the threshold.
void TlvLog(int level, const std::string& text);
// True when a line of the level would be written (to skip building it).
bool TlvLogEnabled(int level) noexcept;

// "tlv error: <text> (rc=N)" and, with an HTTP status, the server's details.
std::string TlvErrorLine(const TlvErrorException& error);
// Writes that line at level err.
void LogTlvError(const TlvErrorException& error);

// Tests: the lines go to the sink instead of standard output, and the
// threshold is the given one; an empty sink restores both.
void SetTlvLogForTesting(std::function<void(const std::string&)> sink, int threshold);

}  // namespace Tlv
