#include "app/application/unavailable_gui_wizard.h"

#include <cstdio>

#include "app/application/app_errors.h"
#include "app/console/run_failure_line.h"
#include "core/i18n/catalog.h"
#include "core/strings/text_conversion.h"
#include "logging/record/log.h"

namespace OrvaInstaller {
namespace {

void Say(std::FILE* stream, const std::wstring& text) {
  const std::string line = Common::WideToUtf8String(text);
  std::fputs(line.c_str(), stream);
  if (line.empty() || line.back() != '\n') std::fputc('\n', stream);
  std::fflush(stream);
}

// The log keeps where it was raised; the terminal gets the plain sentence.
std::uint32_t NoDisplay() {
  const Common::Error error(COMMON_ERROR_LOCATION, kNoDisplayCode,
                            Common::GetLocalizedString(Common::Msg::AppNoDisplay));
  Logging::LogError(nullptr, error);
  SayRunFailure(error);
  return kNoDisplayCode;
}

}  // namespace

std::uint32_t UnavailableGuiWizard::Run() {
  if (processor_->HasOption("help")) {
    const std::wstring help = processor_->GetHelpText();
    Logging::LogString(Logging::INFORMATION, nullptr, help);
    Say(stdout, help);
    return 0;
  }
  return NoDisplay();
}

std::uint32_t UnavailableGuiWizard::RunWithText(const std::wstring& text) {
  Say(stderr, text);
  return kNoDisplayCode;
}

// The run's error was logged by the caller; the terminal gets its line only.
std::uint32_t UnavailableGuiWizard::RunWithError(const Common::Error& error) {
  SayRunFailure(error);
  return kNoDisplayCode;
}

}  // namespace OrvaInstaller
