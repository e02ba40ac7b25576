/*
 * Checks that one option, named at construction, holds a valid port number.
 */
#include "app/option_checks/port_options_check.h"

#include "app/option_checks/option_issues.h"
#include "net/socket/port_number.h"

namespace OrvaInstaller {

PortOptionsCheck::PortOptionsCheck(std::shared_ptr<OptionsProcessor> processor, std::string option)
    : processor_(std::move(processor)), option_(std::move(option)) {}

void PortOptionsCheck::Run(EnterpriseInstaller::IssueConsumer& consumer) {
  // An option that was not given passes. A given one must parse: "8080" does, while "0" and
  // "65536" are reported with their value.
  if (!processor_->HasOption(option_)) return;
  const std::wstring value = processor_->GetOption(option_);
  if (!Network::ParsePortNumber(value)) ReportOptionIssue(consumer, Common::Msg::OptionIssueInvalidValue, option_, value);
}

}  // namespace OrvaInstaller
