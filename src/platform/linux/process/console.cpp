/*
 * Imitates the Windows console colour attribute with ANSI escape sequences. The last attribute set
 * is kept in one atomic value shared by stdout and stderr, since a terminal is not asked for its
 * colours here. Both calls first require the stream to be a terminal, so redirected output never
 * receives escape codes.
 */
#include "platform/process/console.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>

#include "platform/system/last_error.h"

namespace Platform {
namespace {

constexpr std::uint16_t kDefaultAttributes = 0x07;
std::atomic<std::uint16_t> gAttributes{kDefaultAttributes};

std::FILE* FileOf(StdStream stream) { return stream == StdStream::Error ? stderr : stdout; }

bool IsConsole(StdStream stream) {
  if (isatty(fileno(FileOf(stream)))) return true;
  SetLastError(Win32::ERROR_INVALID_HANDLE);
  return false;
}

// ANSI numbers its colours red 1, green 2, blue 4; the attribute bits are
// blue 1, green 2, red 4.
int AnsiColour(unsigned bits) { return ((bits & 4) ? 1 : 0) | (bits & 2) | ((bits & 1) ? 4 : 0); }

}  // namespace

bool GetConsoleTextAttribute(StdStream stream, std::uint16_t& attributes) noexcept {
  if (!IsConsole(stream)) return false;
  attributes = gAttributes.load();
  return true;
}

bool SetConsoleTextAttribute(StdStream stream, std::uint16_t attributes) noexcept {
  if (!IsConsole(stream)) return false;
  gAttributes.store(attributes);
  std::FILE* file = FileOf(stream);
  // The default attribute resets the terminal to its own colours instead of forcing white on
  // black.
  if (attributes == kDefaultAttributes) {
    std::fputs("\x1b[0m", file);
    return true;
  }
  const unsigned background = (attributes >> 4) & 0x7;
  // The leading 0 clears earlier colours and intensity. Attribute 0x1C (bright red on blue) gives
  // "0;1;31" here and ";44" below.
  std::fprintf(file, "\x1b[0;%s3%d", (attributes & Win32::FOREGROUND_INTENSITY) ? "1;" : "",
               AnsiColour(attributes & 0x7));
  if (background != 0 || (attributes & Win32::BACKGROUND_INTENSITY)) {
    std::fprintf(file, ";%d%d", (attributes & Win32::BACKGROUND_INTENSITY) ? 10 : 4,
                 AnsiColour(background));
  }
  std::fputs("m", file);
  return true;
}

}  // namespace Platform
