/*
 * Checks the names listed in the two component options against the names the specification offers.
 * Run collects the accepted names once, and Verify then tests each given option against that same
 * set.
 */
#include "app/option_checks/components_options_check.h"

#include <set>
#include <string>
#include <vector>

#include "app/option_checks/choosable_components.h"
#include "app/option_checks/option_issues.h"
#include "core/strings/token_split.h"

namespace OrvaInstaller {
namespace {

constexpr char kAdd[] = "add-components";
constexpr char kRemove[] = "remove-components";

// Component ids and group names share one set, so a group is accepted under its group name, not
// its id.
std::set<std::wstring> AcceptedNames(const EnterpriseInstaller::SpecificationPtr& specification) {
  std::set<std::wstring> names;
  for (const auto& unit : GetChoosableComponents(specification)) names.insert(unit->GetProperty("id"));
  for (const auto& unit : GetComponentGroups(specification)) names.insert(unit->GetProperty(kComponentGroupName));
  return names;
}

void Verify(const char* option, const std::wstring& value, const std::set<std::wstring>& accepted,
            EnterpriseInstaller::IssueConsumer& consumer) {
  std::vector<std::wstring> names;
  Core::SplitByDelimiter(value, L",", names);
  // A value that splits into no names at all is reported as a whole, since the loop below would
  // pass it silently.
  if (names.empty()) {
    ReportOptionIssue(consumer, Common::Msg::OptionIssueInvalidValue, option, value);
    return;
  }
  // Each unknown name gets its own issue, and one listed twice is reported twice. With "A" and "B"
  // accepted, "A, B" reports " B", because the space stays part of the name.
  for (const std::wstring& name : names) {
    if (accepted.count(name) == 0) ReportOptionIssue(consumer, Common::Msg::OptionIssueUnknownComponent, option, name);
  }
}

}  // namespace

ComponentsOptionsCheck::ComponentsOptionsCheck(std::shared_ptr<OptionsProcessor> processor,
                                               EnterpriseInstaller::SpecificationPtr specification)
    : processor_(std::move(processor)), specification_(std::move(specification)) {}

void ComponentsOptionsCheck::Run(EnterpriseInstaller::IssueConsumer& consumer) {
  const bool add = processor_->HasOption(kAdd);
  const bool remove = processor_->HasOption(kRemove);
  if (!add && !remove) return;
  const std::set<std::wstring> accepted = AcceptedNames(specification_);
  if (add) Verify(kAdd, processor_->GetOption(kAdd), accepted, consumer);
  if (remove) Verify(kRemove, processor_->GetOption(kRemove), accepted, consumer);
}

}  // namespace OrvaInstaller
