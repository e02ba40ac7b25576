/*
 * Hands one yes-or-no question to a worker and its result to a callback: the worker's lambda
 * writes the value into a shared flag, and Answered reads it once the run has ended.
 */
#include "ui/wizard/security/enhanced_security_question.h"

#include "logging/record/log.h"

namespace OrvaInstaller {

EnhancedSecurityQuestion::EnhancedSecurityQuestion(DialogGate& gate)
    : run_(gate, [this](CheckOutcome outcome, const Common::Error& error) { Answered(outcome, error); }) {}

EnhancedSecurityQuestion::~EnhancedSecurityQuestion() { Abandon(); }

void EnhancedSecurityQuestion::Ask(std::function<bool()> question, Answer answer) {
  Abandon();
  answer_ = std::move(answer);
  // Each question gets its own flag, shared with its lambda, so the value read in Answered cannot
  // come from an earlier question.
  enabled_ = std::make_shared<std::atomic<bool>>(false);
  run_.Start(MakeCallOperation("AskEnhancedSecurityOperation",
                               [question = std::move(question), enabled = enabled_] { *enabled = question(); }));
}

void EnhancedSecurityQuestion::Abandon() {
  answer_ = nullptr;
  run_.Stop();
}

void EnhancedSecurityQuestion::Answered(CheckOutcome outcome, const Common::Error& error) {
  if (outcome == CheckOutcome::kFailed) Logging::LogError(nullptr, error);
  // Moved out before the call, so an answer that calls Ask again does not lose the callback stored
  // there.
  Answer answer = std::move(answer_);
  answer_ = nullptr;
  if (answer) answer(outcome == CheckOutcome::kPassed && *enabled_);
}

}  // namespace OrvaInstaller
