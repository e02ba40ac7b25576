/*
 * Runs prerequisite checks in AND and OR groups and decides what each failure leads to. Add wraps
 * a child in an ErrorsValidator together with a strategy and the group's rule. On Validate the
 * rule runs the child and hands a failure to the strategy, whose returned error is ignored, so a
 * failure reaches the group only as a thrown Common::Error. An AND stops at the first one and
 * returns it; an OR collects them and answers its own error when no child passes.
 */
#include "discovery/diagnostics/validation.h"

#include <string>
#include <vector>

#include "core/error/trace.h"

namespace DedIzeriz {
namespace {

using Diagnostics::Validator;

constexpr int kWarningLevel = 3;

[[noreturn]] void ThrowExpression(const char* expression) {
  throw MakeExpressionError(COMMON_ERROR_LOCATION, expression);
}

// Returns the failure instead of an empty error because CompositeErrorStrategy raises on an empty
// answer. The failure is dropped simply because the rules ignore the return value.
class NullErrorStrategy : public ErrorHandlingStrategy {
 public:
  Common::Error OnError(const Common::Error& error) override {
    if (error.IsEmpty()) ThrowExpression("err");
    return error;
  }
};

class TracingErrorStrategy : public ErrorHandlingStrategy {
 public:
  Common::Error OnError(const Common::Error& error) override {
    if (error.IsEmpty()) ThrowExpression("err");
    // Qualified because argument-dependent lookup on a Common::Error would also consider
    // Common::TraceError.
    DedIzeriz::TraceError(kWarningLevel, error);
    return error;
  }
};

class ThrowingErrorStrategy : public ErrorHandlingStrategy {
 public:
  Common::Error OnError(const Common::Error& error) override {
    if (error.IsEmpty()) ThrowExpression("err");
    // Passes through the rule and ErrorsValidator and is caught in the group's Validate.
    throw error;
  }
};

// Chains two strategies: the second receives what the first returned, so the first can replace the
// error before the mode acts on it. If the first throws, the second does not run.
class CompositeErrorStrategy : public ErrorHandlingStrategy {
 public:
  CompositeErrorStrategy(std::shared_ptr<ErrorHandlingStrategy> first, std::unique_ptr<ErrorHandlingStrategy> second)
      : first_(std::move(first)), second_(std::move(second)) {}
  Common::Error OnError(const Common::Error& error) override {
    const Common::Error r1 = first_->OnError(error);
    if (r1.IsEmpty()) ThrowExpression("error");
    const Common::Error r2 = second_->OnError(r1);
    if (r2.IsEmpty()) ThrowExpression("error");
    return r2;
  }

 private:
  std::shared_ptr<ErrorHandlingStrategy> first_;
  std::unique_ptr<ErrorHandlingStrategy> second_;
};

std::unique_ptr<ErrorHandlingStrategy> CreateStrategyByMode(ErrorHandlingMode mode) {
  switch (mode) {
    case EHM_SILENT: return std::make_unique<NullErrorStrategy>();
    case EHM_TRACE: return std::make_unique<TracingErrorStrategy>();
    case EHM_THROW: return std::make_unique<ThrowingErrorStrategy>();
  }
  // Reached for a value outside the enum, which a cast integer can produce: 7 gives "Error
  // handling mode is unknown: '7'."
  const std::wstring text = L"Error handling mode is unknown: '" + std::to_wstring(static_cast<int>(mode)) + L"'.";
  throw Common::Error(COMMON_ERROR_LOCATION, kUnknownErrorHandlingMode, text.c_str());
}

using Rule = void (*)(Validator& child, ErrorHandlingStrategy& strategy);

void StrictRule(Validator& child, ErrorHandlingStrategy& strategy) {
  const Common::Error e = child.Validate();
  if (!e.IsEmpty()) strategy.OnError(e);
}

void LenientRule(Validator& child, ErrorHandlingStrategy& strategy) {
  Common::Error e = child.Validate();
  // A failure without a return code is traced and cleared here, so the strategy never sees it and
  // even EHM_THROW does not stop the group.
  if (!e.IsEmpty() && !Diagnostics::ChainHasReturnCode(e)) {
    DedIzeriz::TraceError(kWarningLevel, e);
    e = Common::Error();
  }
  if (!e.IsEmpty()) strategy.OnError(e);
}

// A child with its strategy; fails only by letting an exception pass.
class ErrorsValidator : public Validator {
 public:
  ErrorsValidator(std::shared_ptr<Validator> child, std::unique_ptr<ErrorHandlingStrategy> strategy, Rule rule)
      : child_(std::move(child)), strategy_(std::move(strategy)), rule_(rule) {}
  Common::Error Validate() override {
    rule_(*child_, *strategy_);
    return Common::Error();
  }

 private:
  std::shared_ptr<Validator> child_;
  std::unique_ptr<ErrorHandlingStrategy> strategy_;
  Rule rule_;
};

class BaseValidation : public Diagnostics::Validation {
 public:
  explicit BaseValidation(Rule rule) : rule_(rule) {}
  // EHM_SILENT is allowed here because the caller's strategy still sees the failure and may trace
  // or throw it. An unknown mode raises before the child is added.
  Validation& Add(std::shared_ptr<Validator> validator, ErrorHandlingMode mode,
                  std::shared_ptr<ErrorHandlingStrategy> strategy) override {
    auto composite = std::make_unique<CompositeErrorStrategy>(std::move(strategy), CreateStrategyByMode(mode));
    children_.push_back(std::make_shared<ErrorsValidator>(std::move(validator), std::move(composite), rule_));
    return *this;
  }
  Validation& Add(std::shared_ptr<Validator> validator, ErrorHandlingMode mode) override {
    // With no caller's strategy, a silent child's failure would be neither traced nor thrown, so
    // the check would have no effect.
    if (mode == EHM_SILENT) ThrowExpression("mode != EHM_SILENT");
    children_.push_back(std::make_shared<ErrorsValidator>(std::move(validator), CreateStrategyByMode(mode), rule_));
    return *this;
  }

 protected:
  std::vector<std::shared_ptr<ErrorsValidator>> children_;

 private:
  Rule rule_;
};

class AndValidation : public BaseValidation {
 public:
  using BaseValidation::BaseValidation;
  Common::Error Validate() override {
    try {
      // The children's return values are ignored because ErrorsValidator returns only empty
      // errors. With a failing EHM_TRACE child, then a failing EHM_THROW child, then a third, the
      // first is traced, the second's error is returned and the third never runs. A group without
      // children passes.
      for (const auto& child : children_) child->Validate();
    } catch (const Common::Error& error) {
      return error;
    }
    return Common::Error();
  }
};

class OrValidation : public BaseValidation {
 public:
  explicit OrValidation(const Common::Error& error) : BaseValidation(&StrictRule), error_(error) {}
  Common::Error Validate() override {
    std::vector<Common::Error> failures;
    for (const auto& child : children_) {
      Common::Error result;
      try {
        result = child->Validate();
      } catch (const Common::Error& error) {
        result = error;
      }
      // A child counts as failed only if its strategy threw; a failure that was merely traced
      // arrives here as empty and passes the group.
      if (result.IsEmpty()) return Common::Error();
      failures.push_back(result);
    }
    // No children means no failures, so an empty group passes instead of answering error_.
    if (failures.empty()) return Common::Error();
    // The single failures go to the trace only, and only once all children have failed; the caller
    // receives error_.
    for (const auto& failure : failures) DedIzeriz::TraceError(kWarningLevel, failure);
    return error_;
  }

 private:
  Common::Error error_;
};

class DecoratingWithErrorValidator : public Validator {
 public:
  DecoratingWithErrorValidator(std::unique_ptr<Validator> delegatee, const Common::Error& decoration)
      : delegatee_(std::move(delegatee)), decoration_(decoration) {}
  Common::Error Validate() override {
    // A null delegatee is accepted at construction and raises only when the check is run.
    if (!delegatee_) ThrowExpression("Delegatee");
    const Common::Error e = delegatee_->Validate();
    if (e.IsEmpty()) return e;
    Common::Error decorated = decoration_;
    decorated.SetCause(e);
    return decorated;
  }

 private:
  std::unique_ptr<Validator> delegatee_;
  Common::Error decoration_;
};

}  // namespace

bool TraceError(int level, const Common::Error& error) {
  if (error.IsEmpty()) return false;
  // Levels outside 1..5 become 4: 0 and 9 are both traced at 4, while 3 stays 3.
  Common::TraceError(level >= 1 && level <= 5 ? level : 4, error);
  return true;
}

namespace Diagnostics {

namespace {

std::uint64_t NumberParameter(const Common::Error& error, const char* name) {
  const Common::ErrorNode* node = error.GetNode();
  // Absent information reads as 0, which fails both comparisons with 1 in ErrorIsReturnCode.
  if (node == nullptr || node->type == nullptr || node->type->GetNumberParam == nullptr) return 0;
  return node->type->GetNumberParam(node, name);
}

}  // namespace

bool ErrorIsReturnCode(const Common::Error& error) {
  // A tracing wrapper ("TraceLevel" 1) answers for the error under it.
  for (Common::Error e = error; !e.IsEmpty(); e = e.GetCause()) {
    if (NumberParameter(e, "IsReturnCode") == 1) return true;
    // Only a tracing wrapper lets the loop go on to the cause. A wrapper over a return code gives
    // true; an ordinary error over the same code gives false.
    if (NumberParameter(e, "TraceLevel") != 1) return false;
  }
  return false;
}

// Restarts the test at each error of the chain, so a return code below an ordinary error is found
// too, which ErrorIsReturnCode alone would miss.
bool ChainHasReturnCode(const Common::Error& error) {
  for (const Common::Error& node : ListErrorChain(error))
    if (ErrorIsReturnCode(node)) return true;
  return false;
}

std::unique_ptr<Validation> CreateStrictAndValidation() { return std::make_unique<AndValidation>(&StrictRule); }

std::unique_ptr<Validation> CreateLenientAndValidation() { return std::make_unique<AndValidation>(&LenientRule); }

std::unique_ptr<Validation> CreateOrValidation(const Common::Error& error) {
  return std::make_unique<OrValidation>(error);
}

std::unique_ptr<Validator> CreateDecoratingValidator(std::unique_ptr<Validator> delegatee,
                                                     const Common::Error& decoration) {
  return std::make_unique<DecoratingWithErrorValidator>(std::move(delegatee), decoration);
}

}  // namespace Diagnostics
}  // namespace DedIzeriz
