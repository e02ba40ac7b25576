/*
 * Checks that the registration options given on a command line fit together and reports each
 * conflict or gap to the consumer. One run applies one of two rule sets: with a mode given, its
 * value decides which options must be present; without one, the options are compared with one
 * another. Run reads the value of the mode alone; for the others it looks at whether they were
 * given.
 */
#include "app/option_checks/registration_options_check.h"

#include "app/option_checks/option_issues.h"
#include "installer/domain/keys/setting_values.h"

namespace OrvaInstaller {
namespace {

constexpr char kRegistration[] = "registration";
constexpr char kLogin[] = "reg-login";
constexpr char kPassword[] = "reg-password";
constexpr char kToken[] = "reg-token";
constexpr char kScript[] = "reg-script";
constexpr char kScriptParams[] = "reg-script-params";

// Positions in the name list that Run passes to GivenOptions, so both orders must stay the same:
// kTokenFlag is 4 because "reg-token" is the fifth name. The two transport names come last and
// have no enumerator.
enum Flag { kMode, kAddress, kLoginFlag, kPasswordFlag, kTokenFlag, kTenant, kScriptFlag, kScriptParamsFlag };

}  // namespace

RegistrationOptionsCheck::RegistrationOptionsCheck(std::shared_ptr<OptionsProcessor> processor)
    : processor_(std::move(processor)) {}

void RegistrationOptionsCheck::Run(EnterpriseInstaller::IssueConsumer& consumer) {
  // The address, tenant and transport options only count as "given"; their
  // values are verified by the registration itself.
  const GivenOptions given(*processor_, {kRegistration, "reg-address", kLogin, kPassword, kToken, "reg-tenant", kScript,
                                         kScriptParams, "reg-transport", "reg-transport-pinned-public-key"});
  if (!given.Any()) return;

  if (given[kMode]) {
    // The mode decides what is needed; options of the other modes are ignored.
    const std::wstring mode = processor_->GetOption(kRegistration);
    const auto require = [&](const char* option, Flag flag) {
      if (!given[flag]) ReportOptionIssue(consumer, Common::Msg::OptionIssueRequiredByValue, option, kRegistration, mode);
    };
    if (mode == EnterpriseInstaller::kRegistrationSkip || mode == EnterpriseInstaller::kRegistrationDeviceFlow) {
      // Nothing else is needed.
    } else if (mode == EnterpriseInstaller::kRegistrationByCredentials) {
      require(kLogin, kLoginFlag);
      require(kPassword, kPasswordFlag);
    } else if (mode == EnterpriseInstaller::kRegistrationByToken) {
      require(kToken, kTokenFlag);
    } else if (mode == EnterpriseInstaller::kRegistrationScript) {
      require(kScript, kScriptFlag);
    } else {
      ReportOptionIssue(consumer, Common::Msg::OptionIssueInvalidValue, kRegistration, mode);
    }
    // The pairwise rules below apply without a mode only: the token mode with a token and a stray
    // login reports nothing.
    return;
  }

  const auto exclude = [&](const char* first, Flag firstFlag, const char* second, Flag secondFlag) {
    if (given[firstFlag] && given[secondFlag]) ReportOptionIssue(consumer, Common::Msg::OptionIssueExcludes, first, second);
  };
  exclude(kLogin, kLoginFlag, kToken, kTokenFlag);
  exclude(kScript, kScriptFlag, kLogin, kLoginFlag);
  exclude(kScript, kScriptFlag, kToken, kTokenFlag);

  const auto companion = [&](const char* needed, Flag neededFlag, const char* by, Flag byFlag) {
    if (given[byFlag] && !given[neededFlag]) ReportOptionIssue(consumer, Common::Msg::OptionIssueRequiredBy, needed, by);
  };
  // Login and password need each other. A login given with just a token therefore yields two
  // issues: the exclusion above and the missing password.
  companion(kPassword, kPasswordFlag, kLogin, kLoginFlag);
  companion(kLogin, kLoginFlag, kPassword, kPasswordFlag);
  // One direction only: a script without parameters is accepted.
  companion(kScript, kScriptFlag, kScriptParams, kScriptParamsFlag);
}

}  // namespace OrvaInstaller
