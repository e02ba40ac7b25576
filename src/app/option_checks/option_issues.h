#pragma once

// What the option checks share: the kind of their issues, the catalog-text
// reporting, and which of a check's options were given.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/command_line/options_processor.h"
#include "app/option_checks/check.h"
#include "core/i18n/catalog.h"
#include "core/strings/format.h"

namespace OrvaInstaller {

inline constexpr std::int32_t kOptionIssueKind = 2;

template <class... Args>
void ReportOptionIssue(EnterpriseInstaller::IssueConsumer& consumer, Common::MessageKey text, const Args&... args) {
  consumer.Consume(
      EnterpriseInstaller::Issue{kOptionIssueKind, Common::Format(Common::GetLocalizedString(text), args...), {}});
}

// One flag per option, in the order given.
class GivenOptions {
 public:
  GivenOptions(const OptionsProcessor& processor, std::initializer_list<const char*> names);

  bool operator[](std::size_t index) const { return given_[index]; }
  bool Any() const;

 private:
  std::vector<bool> given_;
};

}  // namespace OrvaInstaller
