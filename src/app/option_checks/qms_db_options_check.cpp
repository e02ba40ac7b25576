/*
 * Checks the database kind, instance and authentication options against each other. Run judges the
 * instance and authentication by the kind when that is given, then the form of the authentication
 * value in any case, and last the instance when no kind was given.
 */
#include "app/option_checks/qms_db_options_check.h"

#include "app/option_checks/option_issues.h"

namespace OrvaInstaller {
namespace {

constexpr char kDb[] = "management-server-db";
constexpr char kInstance[] = "management-server-db-instance";
constexpr char kAuth[] = "management-server-db-auth";

}  // namespace

QmsDbOptionsCheck::QmsDbOptionsCheck(std::shared_ptr<OptionsProcessor> processor) : processor_(std::move(processor)) {}

void QmsDbOptionsCheck::Run(EnterpriseInstaller::IssueConsumer& consumer) {
  const GivenOptions given(*processor_, {kDb, kInstance, kAuth});
  if (!given.Any()) return;
  const bool db = given[0], instance = given[1], auth = given[2];

  if (db) {
    const std::wstring kind = processor_->GetOption(kDb);
    if (kind == L"built-in") {
      if (instance) ReportOptionIssue(consumer, Common::Msg::OptionIssueForbiddenByValue, kInstance, kDb, kind);
      if (auth) ReportOptionIssue(consumer, Common::Msg::OptionIssueForbiddenByValue, kAuth, kDb, kind);
    } else if (kind == L"mssql") {
      if (!instance) ReportOptionIssue(consumer, Common::Msg::OptionIssueRequiredByValue, kInstance, kDb, kind);
    } else {
      ReportOptionIssue(consumer, Common::Msg::OptionIssueInvalidValue, kDb, kind);
    }
  }
  // Independent of the kind, so under "built-in" a malformed value adds a second issue to the one
  // that forbids the option.
  if (auth) {
    const std::wstring value = processor_->GetOption(kAuth);
    if (value != L"service-account") {
      // Only the user part is quoted: what follows the first colon is the password.
      const std::size_t colon = value.find(L':');
      // Both "sa" and "sa:" lack a password and are reported with "sa"; without a colon, substr
      // takes the whole value.
      if (colon == std::wstring::npos || colon + 1 == value.size()) {
        ReportOptionIssue(consumer, Common::Msg::OptionIssuePasswordMissing, value.substr(0, colon), kAuth);
      }
    }
  }
  // Limited to a missing kind because "mssql" has already asked for the instance above.
  if (!db && auth && !instance) {
    ReportOptionIssue(consumer, Common::Msg::OptionIssueRequiredBy, kInstance, kAuth);
  }
}

}  // namespace OrvaInstaller
