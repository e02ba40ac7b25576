#include "app/option_checks/port_options_check.h"

#include "app/option_checks/option_issues.h"

namespace OrvaInstaller {
namespace {

bool IsPort(const std::wstring& value) {
  if (value.empty()) return false;
  unsigned long number = 0;
  for (wchar_t c : value) {
    if (c < L'0' || c > L'9') return false;
    number = number * 10 + static_cast<unsigned long>(c - L'0');
    // Stops early, so any number of digits cannot overflow.
    if (number > 65535) return false;
  }
  return number >= 1;
}

}  // namespace

PortOptionsCheck::PortOptionsCheck(std::shared_ptr<OptionsProcessor> processor, std::string option)
    : processor_(std::move(processor)), option_(std::move(option)) {}

void PortOptionsCheck::Run(EnterpriseInstaller::IssueConsumer& consumer) {
  if (!processor_->HasOption(option_)) return;
  const std::wstring value = processor_->GetOption(option_);
  if (!IsPort(value)) ReportOptionIssue(consumer, Common::Msg::OptionIssueInvalidValue, option_, value);
}

}  // namespace OrvaInstaller
