#pragma once

// The issue consumers of the console wizard's checking steps: they log each
// issue and count the ones that end the run.

#include <cstdint>

#include "app/option_checks/check.h"
#include "installer/domain/inspection/message.h"

namespace OrvaInstaller {

// Counts messages of code 1 (errors); others are only logged.
class LogIssuesConsumer : public EnterpriseInstaller::MessageConsumer {
 public:
  void Consume(const EnterpriseInstaller::Message& message) override;
  std::uint32_t GetErrorCount() const { return errors_; }

 private:
  std::uint32_t errors_ = 0;
};

// Counts every command-line option issue.
class LogOptionsIssuesConsumer : public EnterpriseInstaller::IssueConsumer {
 public:
  void Consume(const EnterpriseInstaller::Issue& issue) override;
  std::uint32_t GetIssueCount() const { return issues_; }

 private:
  std::uint32_t issues_ = 0;
};

}  // namespace OrvaInstaller
