#pragma once
#include <optional>
#include <string>

// The message box of a failed safe assertion.
namespace Common {

// The caption of the box.
inline constexpr char ASSERTION_MESSAGE_BOX_CAPTION[] = "Quorbel runtime check failure";

// The box text for a failed check, with the program path, the source path and the expression
// each cut to their last 60 characters; none when it would not fit 540 bytes.
std::optional<std::string> FormatAssertionMessageBoxText(const char* program, const char* file,
                                                         int line, const char* expression);

// Asks the user about a failed check; answers Platform::IDABORT, IDRETRY or IDIGNORE (IDRETRY
// when the text cannot be made).
int AskAboutFailedAssertion(const char* expression, const char* file, int line) noexcept;

}  // namespace Common
