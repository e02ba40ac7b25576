/*
 * Logs the issues found by the checking steps and counts those that end the run; the steps read
 * the counts after their operations have finished.
 */
#include "app/console/log_issues_consumers.h"

#include "core/strings/format.h"
#include "logging/record/log.h"

namespace OrvaInstaller {

void LogIssuesConsumer::Consume(const EnterpriseInstaller::Message& message) {
  Logging::LogString(
      Logging::INFORMATION, nullptr,
      Common::Format(std::string("The issue: ({0}) {1}"), static_cast<long long>(message.code), message.text));
  // Messages that are not errors are logged but leave the count alone, so they never stop the run.
  if (message.IsError()) ++errors_;
}

void LogOptionsIssuesConsumer::Consume(const EnterpriseInstaller::Issue& issue) {
  // There is no severity test here: a single issue is enough to fail the step.
  ++issues_;
  // The log form, which hides secrets the issue quotes.
  const std::wstring& text = issue.logText.empty() ? issue.text : issue.logText;
  Logging::LogString(Logging::INFORMATION, nullptr,
                     Common::Format(std::string("The command-line options issue: {0}"), text));
}

}  // namespace OrvaInstaller
