#pragma once
#include <memory>
#include <utility>
#include <vector>

#include "installer/domain/inspection/inspector.h"

// Runs inspectors in order; with stop on first error, an error reported by
// one inspector skips the ones after it (its own further messages still go
// out). A Common::Error raised by an inspector ends the run and passes on.
namespace EnterpriseInstaller {

class InspectionOperation {
 public:
  explicit InspectionOperation(bool stopOnFirstError) noexcept : stopOnFirstError_(stopOnFirstError) {}
  InspectionOperation(const InspectionOperation&) = delete;
  InspectionOperation& operator=(const InspectionOperation&) = delete;

  // An empty condition or inspector raises 0x624E20.
  void Add(std::shared_ptr<Condition> condition, std::shared_ptr<Inspector> inspector);
  // Guarded by the shared true condition.
  void AddInspector(std::shared_ptr<Inspector> inspector);
  void RunInspectors(MessageConsumer& consumer);

 private:
  bool stopOnFirstError_;
  std::vector<std::pair<std::shared_ptr<Condition>, std::shared_ptr<Inspector>>> inspectors_;
};

}  // namespace EnterpriseInstaller
