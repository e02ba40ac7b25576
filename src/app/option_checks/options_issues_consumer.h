#pragma once

#include <vector>

#include "app/option_checks/check.h"

namespace OrvaInstaller {

// Keeps the issues of the command-line checks in arrival order and logs each.
// Not locked: it is filled by one run of the checks and read after that run
// has ended.
class OptionsIssuesConsumer : public EnterpriseInstaller::IssueConsumer {
 public:
  void Consume(const EnterpriseInstaller::Issue& issue) override;

  std::vector<EnterpriseInstaller::Issue> GetIssues() const { return issues_; }
  bool HasIssues() const { return !issues_.empty(); }

 private:
  std::vector<EnterpriseInstaller::Issue> issues_;
};

}  // namespace OrvaInstaller
