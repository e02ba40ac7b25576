/*
 * Builds the text of a failed check and turns the user's answer into one of three results.
 * AskAboutFailedAssertion formats first and shows the box only if that worked; a missing text or
 * an exception ends in the retry answer without reaching the caller.
 */
#include "core/error/assertion_message_box.h"

#include <cstdio>
#include <cstring>

#include "platform/process/debugger.h"
#include "platform/files/path_system.h"

namespace Common {
namespace {

// Three tails of 60 bytes, the fixed words and an int take fewer than 300 bytes; check this size
// when kShownTail or the format grows.
constexpr std::size_t kTextBuffer = 540;
constexpr std::size_t kShownTail = 60;

const char* Tail(const char* text) {
  if (!text)
    return "(null)";
  const std::size_t length = std::strlen(text);
  // Points into the caller's text without copying: 100 bytes give text + 40, and the original must
  // outlive the result.
  return length > kShownTail ? text + (length - kShownTail) : text;
}

}  // namespace

std::optional<std::string> FormatAssertionMessageBoxText(const char* program, const char* file,
                                                         int line, const char* expression) {
  char text[kTextBuffer];
  const int length = std::snprintf(
      text, sizeof(text),
      "Assertion failed!\n\nProgram: %s\nFile: %s\nLine: %i\n\nExpression: %s\n\n"
      "(Press Retry to debug the application)",
      Tail(program), Tail(file), line, Tail(expression));
  // snprintf returns the length the full text needs without its NUL, so 540 already means that it
  // was cut.
  if (length < 0 || static_cast<std::size_t>(length) >= sizeof(text))
    return std::nullopt;
  return std::string(text, static_cast<std::size_t>(length));
}

int AskAboutFailedAssertion(const char* expression, const char* file, int line) noexcept {
  try {
    const std::optional<std::string> text =
        FormatAssertionMessageBoxText(Platform::GetProgramPath().c_str(), file, line, expression);
    if (!text)
      return Platform::IDRETRY;
    const int answer = Platform::RuntimeCheckMessageBox(text->c_str(), ASSERTION_MESSAGE_BOX_CAPTION);
    return answer == Platform::IDABORT || answer == Platform::IDRETRY ? answer : Platform::IDIGNORE;
  } catch (...) {
    return Platform::IDRETRY;
  }
}

}  // namespace Common
