#include "app/option_checks/esxi_options_check.h"

#include "app/option_checks/option_issues.h"

namespace OrvaInstaller {
namespace {

constexpr const char* kNames[] = {"esxi-address", "esxi-login", "esxi-password"};

}  // namespace

EsxiOptionsCheck::EsxiOptionsCheck(std::shared_ptr<OptionsProcessor> processor) : processor_(std::move(processor)) {}

void EsxiOptionsCheck::Run(EnterpriseInstaller::IssueConsumer& consumer) {
  const GivenOptions given(*processor_, {kNames[0], kNames[1], kNames[2]});
  if (!given.Any() || (given[0] && given[1] && given[2])) return;
  for (std::size_t missing = 0; missing < 3; ++missing) {
    if (given[missing]) continue;
    // Names the first given option other than the missing one, in the order
    // address, login, password.
    std::size_t other = 0;
    while (other == missing || !given[other]) ++other;
    ReportOptionIssue(consumer, Common::Msg::OptionIssueRequiredBy, kNames[missing], kNames[other]);
  }
}

}  // namespace OrvaInstaller
