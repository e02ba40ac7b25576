/*
 * Converts an error's wide text to UTF-8 before formatting, since the pattern and the log call
 * take narrow strings; an empty result is dropped.
 */
#include "installer/framework/inspectors/log_warning_with_error.h"

#include <string>

#include "core/strings/format.h"
#include "core/strings/text_conversion.h"
#include "logging/record/log.h"

namespace OrvaInstaller {

void LogWarningWithError(const char* channel, const char* pattern, const Common::Error& error) {
  const std::string text = Common::Format(std::string(pattern), Common::WideToUtf8String(error.GetText()));
  if (!text.empty()) Logging::LogMessage(channel, text.c_str());
}

}  // namespace OrvaInstaller
