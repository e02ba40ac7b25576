/*
 * Turns each incoming message into a log line and a stored copy, which the issues page reads
 * later; issues pile up over several runs until Clear.
 */
#include "installer/framework/launch/inspection_issues_consumer.h"

#include <algorithm>

#include "core/strings/format.h"
#include "logging/record/log.h"

namespace OrvaInstaller {

void InspectionIssuesConsumer::Consume(const EnterpriseInstaller::Message& message) {
  const std::string line =
      Common::Format(std::string("The issue: ({0}) {1}"), static_cast<long long>(message.code), message.text);
  Logging::LogMessage(nullptr, line.c_str());
  issues_.push_back(message);
}

bool InspectionIssuesConsumer::HasErrors() const {
  // False for an empty list, and also when only warnings were collected.
  return std::any_of(issues_.begin(), issues_.end(),
                     [](const EnterpriseInstaller::Message& issue) { return issue.IsError(); });
}

}  // namespace OrvaInstaller
