/*
 * Records once, at construction, which of the named options are present, so later lookups do not
 * ask the processor again.
 */
#include "app/option_checks/option_issues.h"

#include <algorithm>

namespace OrvaInstaller {

GivenOptions::GivenOptions(const OptionsProcessor& processor, std::initializer_list<const char*> names) {
  given_.reserve(names.size());
  for (const char* name : names) given_.push_back(processor.HasOption(name));
}

bool GivenOptions::Any() const { return std::find(given_.begin(), given_.end(), true) != given_.end(); }

}  // namespace OrvaInstaller
