/*
 * Receives the issues the option checks report, writes each to the log and keeps it.
 */
#include "app/option_checks/options_issues_consumer.h"

#include "core/strings/format.h"
#include "core/strings/text_conversion.h"
#include "logging/record/log.h"

namespace OrvaInstaller {

void OptionsIssuesConsumer::Consume(const EnterpriseInstaller::Issue& issue) {
  // The log gets the version with hidden secrets when there is one; the stored issue keeps both
  // texts.
  const std::string line = Common::Format("The command-line options issue: {0}", Common::WideToUtf8String(issue.logText.empty() ? issue.text : issue.logText));
  Logging::LogString(Logging::INFORMATION, nullptr, line);
  issues_.push_back(issue);
}

}  // namespace OrvaInstaller
