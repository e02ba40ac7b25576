/*
 * Checks that a service's account option and its login and password options fit together. Run
 * first notes which of the three were given, then judges the companions either by each other or by
 * the account's value. It only reports issues, and each names the options involved but never the
 * login's or password's value.
 */
#include "app/option_checks/account_options_check.h"

#include "app/option_checks/option_issues.h"
#include "installer/domain/keys/setting_values.h"

namespace OrvaInstaller {

AccountOptionsCheck::AccountOptionsCheck(std::shared_ptr<OptionsProcessor> processor, AccountOptionNames names)
    : processor_(std::move(processor)), names_(std::move(names)) {}

void AccountOptionsCheck::Run(EnterpriseInstaller::IssueConsumer& consumer) {
  const std::string& a = names_.account;
  const std::string& l = names_.login;
  const std::string& p = names_.password;
  const GivenOptions given(*processor_, {a.c_str(), l.c_str(), p.c_str()});
  if (!given.Any()) return;
  const bool account = given[0], login = given[1], password = given[2];

  // At least one companion is given here, so at most one issue follows: a lone password asks for
  // the login, a lone login for the password.
  if (!account) {
    // A login with its password passes without the account option.
    if (!login) ReportOptionIssue(consumer, Common::Msg::OptionIssueRequiredBy, l, p);
    if (!password) ReportOptionIssue(consumer, Common::Msg::OptionIssueRequiredBy, p, l);
    return;
  }
  // The companions are judged separately, so "custom" alone yields two issues.
  const std::wstring value = processor_->GetOption(a);
  if (value == EnterpriseInstaller::kServiceAccountSystem || value == EnterpriseInstaller::kServiceAccountNew) {
    if (login) ReportOptionIssue(consumer, Common::Msg::OptionIssueForbiddenByValue, l, a, value);
    if (password) ReportOptionIssue(consumer, Common::Msg::OptionIssueForbiddenByValue, p, a, value);
  } else if (value == EnterpriseInstaller::kServiceAccountCustom) {
    if (!login) ReportOptionIssue(consumer, Common::Msg::OptionIssueRequiredByValue, l, a, value);
    if (!password) ReportOptionIssue(consumer, Common::Msg::OptionIssueRequiredByValue, p, a, value);
  } else {
    ReportOptionIssue(consumer, Common::Msg::OptionIssueInvalidValue, a, value);
  }
}

}  // namespace OrvaInstaller
