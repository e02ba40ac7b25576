#pragma once
#include <memory>

#include "installer/domain/inspection/message.h"

// A check of the machine or of the planned installation that reports issues
// instead of failing; only a failure of the check itself raises Common::Error.
namespace EnterpriseInstaller {

class Inspector {
 public:
  Inspector() = default;
  Inspector(const Inspector&) = delete;
  Inspector& operator=(const Inspector&) = delete;
  virtual ~Inspector() = default;
  // Hands each issue found (none, one or several) to the consumer.
  virtual void Examine(MessageConsumer& consumer) = 0;
};

// Whether the inspector it guards is to run.
class Condition {
 public:
  Condition() = default;
  Condition(const Condition&) = delete;
  Condition& operator=(const Condition&) = delete;
  virtual ~Condition() = default;
  virtual bool Check() = 0;
};

class StaticCondition : public Condition {
 public:
  explicit StaticCondition(bool value) noexcept : value_(value) {}
  bool Check() override { return value_; }

  // The process-wide true condition of inspectors added without one.
  static const std::shared_ptr<Condition>& True();

 private:
  bool value_;
};

}  // namespace EnterpriseInstaller
