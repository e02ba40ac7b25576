#pragma once

// Collects the issues of an inspection run for the issues page, logging each.

#include <vector>

#include "installer/domain/inspection/message.h"

namespace OrvaInstaller {

class InspectionIssuesConsumer : public EnterpriseInstaller::MessageConsumer {
 public:
  // Logs "The issue: ({code}) {text}" and keeps a copy.
  void Consume(const EnterpriseInstaller::Message& message) override;
  void Clear() { issues_.clear(); }
  std::vector<EnterpriseInstaller::Message> GetIssues() const { return issues_; }
  bool HasErrors() const;

 private:
  std::vector<EnterpriseInstaller::Message> issues_;
};

}  // namespace OrvaInstaller
