/*
 * Checks the "language" value against the available language codes and, on a mismatch, reports the
 * value along with the list of codes.
 */
#include "app/option_checks/language_options_check.h"

#include <algorithm>

#include "app/option_checks/join_quoted.h"
#include "app/option_checks/option_issues.h"
#include "core/i18n/localized_catalog.h"
#include "core/strings/text_conversion.h"

namespace OrvaInstaller {
namespace {

constexpr char kLanguage[] = "language";

}  // namespace

LanguageOptionsCheck::LanguageOptionsCheck(std::shared_ptr<OptionsProcessor> processor)
    : processor_(std::move(processor)) {}

void LanguageOptionsCheck::Run(EnterpriseInstaller::IssueConsumer& consumer) {
  if (!processor_->HasOption(kLanguage)) return;
  const std::wstring value = processor_->GetOption(kLanguage);
  const std::vector<std::string> codes = Common::GetAvailableLanguages();
  // The comparison is exact, so letter case counts: "EN" does not match a code "en".
  if (std::find(codes.begin(), codes.end(), Common::WideToUtf8String(value)) != codes.end()) return;
  // The quotes sit in the separator, so the outermost ones are absent: "en" and "de" give en',
  // 'de.
  ReportOptionIssue(consumer, Common::Msg::OptionIssueInvalidValueOneOf, kLanguage, value,
                    JoinQuoted(codes, L"', '", L""));
}

}  // namespace OrvaInstaller
