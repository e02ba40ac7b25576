/*
 * Runs guarded inspectors one after another and can end the run once an error message appears.
 * Inspectors return no result, so RunInspectors places a proxy between them and the caller's
 * consumer to notice errors as they pass. Add refuses empty pointers, which lets the loop use both
 * members of a pair untested.
 */
#include "installer/domain/inspection/inspection_operation.h"

#include "core/installer/internal_error.h"

namespace EnterpriseInstaller {
namespace {

// Passes every message on and remembers whether one was an error.
class ErrorTriggerProxyConsumer : public MessageConsumer {
 public:
  explicit ErrorTriggerProxyConsumer(MessageConsumer& consumer) : consumer_(consumer) {}
  void Consume(const Message& message) override {
    if (message.IsError()) errorSeen_ = true;
    consumer_.Consume(message);
  }
  bool ErrorSeen() const noexcept { return errorSeen_; }

 private:
  MessageConsumer& consumer_;
  bool errorSeen_ = false;
};

}  // namespace

const std::shared_ptr<Condition>& StaticCondition::True() {
  // A function-local static: its first use is safe from any thread.
  static const std::shared_ptr<Condition> condition = std::make_shared<StaticCondition>(true);
  return condition;
}

void InspectionOperation::Add(std::shared_ptr<Condition> condition, std::shared_ptr<Inspector> inspector) {
  if (!condition || !inspector) throw MakeInternalError(COMMON_ERROR_LOCATION);
  inspectors_.emplace_back(std::move(condition), std::move(inspector));
}

void InspectionOperation::AddInspector(std::shared_ptr<Inspector> inspector) {
  Add(StaticCondition::True(), std::move(inspector));
}

void InspectionOperation::RunInspectors(MessageConsumer& consumer) {
  // One proxy serves the whole run, and its flag starts afresh with each call.
  ErrorTriggerProxyConsumer proxy(consumer);
  for (const auto& [condition, inspector] : inspectors_) {
    // The condition is asked just before its inspector would run, not when it is added; after an
    // early stop, later conditions are not asked either.
    if (condition->Check()) inspector->Examine(proxy);
    if (stopOnFirstError_ && proxy.ErrorSeen()) return;
  }
}

}  // namespace EnterpriseInstaller
