#include "ui/wizard/security/enhanced_security_question.h"

#include <atomic>
#include <string>

#include "core/threading/call_cancellation.h"
#include "installer/framework/launcher/operation_launcher.h"
#include "installer/framework/operations/operation.h"
#include "installer/framework/operations/operation_callback.h"
#include "installer/framework/operations/operation_errors.h"
#include "logging/record/log.h"

namespace OrvaInstaller {

namespace {

// The question on the batch's worker, under a cancellation of its own that
// Cancel sets: the client's call then ends soon, and its answer is dropped.
class AskEnhancedSecurityOperation : public EnterpriseInstaller::Operation {
 public:
  AskEnhancedSecurityOperation(std::function<bool()> question, std::shared_ptr<std::atomic<bool>> enabled)
      : question_(std::move(question)), enabled_(std::move(enabled)) {}
  std::string GetName() override { return "AskEnhancedSecurityOperation"; }

  void Execute(EnterpriseInstaller::OperationHandler&) override {
    const Common::CallCancellationScope scope(cancellation_.get_token());
    const bool enabled = question_();
    if (cancellation_.stop_requested()) throw EnterpriseInstaller::MakeBatchCancelledError(COMMON_ERROR_LOCATION);
    *enabled_ = enabled;
  }
  void Cancel() override { cancellation_.request_stop(); }

 private:
  std::function<bool()> question_;
  std::shared_ptr<std::atomic<bool>> enabled_;
  std::stop_source cancellation_;
};

}  // namespace

class EnhancedSecurityQuestion::Round : public OperationCallback {
 public:
  Round(EnhancedSecurityQuestion& owner, std::function<bool()> question) : owner_(owner) {
    launcher_ = std::make_unique<OperationLauncher>(this);
    launcher_->Add(std::make_shared<AskEnhancedSecurityOperation>(std::move(question), enabled_));
    launcher_->Start();
  }
  // The launcher goes first: it cancels the question, whose end may still be
  // relayed to this round, and waits for the worker, which ends soon.
  ~Round() override { launcher_.reset(); }

  void OnError(const Common::Error& error) override {
    Logging::LogError(nullptr, error);
    owner_.Answered(false);
  }
  void OnCancelled() override { owner_.Answered(false); }
  void OnCompleted() override { owner_.Answered(*enabled_); }

 private:
  EnhancedSecurityQuestion& owner_;
  std::shared_ptr<std::atomic<bool>> enabled_ = std::make_shared<std::atomic<bool>>(false);
  std::unique_ptr<OperationLauncher> launcher_;
};

EnhancedSecurityQuestion::EnhancedSecurityQuestion() = default;

EnhancedSecurityQuestion::~EnhancedSecurityQuestion() { Abandon(); }

void EnhancedSecurityQuestion::Ask(std::function<bool()> question, Answer answer) {
  Abandon();
  answer_ = std::move(answer);
  round_ = std::make_unique<Round>(*this, std::move(question));
}

void EnhancedSecurityQuestion::Abandon() {
  answer_ = nullptr;
  round_.reset();
}

// The round stays until the next Ask or Abandon: this runs inside its
// launcher's relay.
void EnhancedSecurityQuestion::Answered(bool enabled) {
  Answer answer = std::move(answer_);
  answer_ = nullptr;
  if (answer) answer(enabled);
}

}  // namespace OrvaInstaller
