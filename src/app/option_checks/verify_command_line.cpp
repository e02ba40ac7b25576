/*
 * Turns the given options into a set of check names and runs the matching checks against one
 * consumer, with the factory building each check from the processor and the specification.
 */
#include "app/option_checks/verify_command_line.h"

#include <set>
#include <string>

#include "app/option_checks/options_checks_factory.h"

namespace OrvaInstaller {

void VerifyCommandLine(const std::shared_ptr<OptionsProcessor>& processor,
                       const EnterpriseInstaller::SpecificationPtr& specification,
                       EnterpriseInstaller::IssueConsumer& consumer) {
  const OptionsChecksFactory factory(processor, specification);
  // Used without a null test, unlike the descriptors' names below, so the factory must know this
  // name.
  factory.Create("UNRECOGNIZED_OPTIONS")->Run(consumer);

  // A check runs once however many of its options were given.
  std::set<std::string> names;
  for (const OptionDescriptor& option : processor->GetOptions()) {
    if (!option.checkName.empty() && processor->HasOption(option.name)) names.insert(option.checkName);
  }
  for (const std::string& name : names) {
    if (const auto check = factory.Create(name)) check->Run(consumer);
  }
}

}  // namespace OrvaInstaller
