#include "ui/wizard/security/enhanced_security_question.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <string>
#include <thread>

#include "installer/framework/launcher/operation_launcher.h"
#include "installer/framework/operations/operation.h"
#include "installer/framework/operations/operation_callback.h"
#include "installer/framework/operations/operation_errors.h"
#include "logging/record/log.h"

namespace OrvaInstaller {

namespace {

// What the client's call shares with the operation that waits for it; the
// call's own thread keeps it after the operation has gone.
struct CallOutcome {
  std::mutex lock;
  std::condition_variable changed;
  bool done = false;
  bool cancelled = false;
  bool enabled = false;
  std::exception_ptr failure;
};

// Waits for the client's call, which runs in a thread of its own: a cancel
// ends the wait at once and leaves the call to end by itself.
class AskEnhancedSecurityOperation : public EnterpriseInstaller::Operation {
 public:
  AskEnhancedSecurityOperation(std::function<bool()> question, std::shared_ptr<std::atomic<bool>> enabled)
      : question_(std::move(question)), enabled_(std::move(enabled)) {}
  std::string GetName() override { return "AskEnhancedSecurityOperation"; }

  void Execute(EnterpriseInstaller::OperationHandler&) override {
    std::thread([question = question_, outcome = outcome_] {
      bool enabled = false;
      std::exception_ptr failure;
      try {
        enabled = question();
      } catch (...) {
        failure = std::current_exception();
      }
      {
        std::lock_guard hold(outcome->lock);
        outcome->done = true;
        outcome->enabled = enabled;
        outcome->failure = failure;
      }
      outcome->changed.notify_all();
    }).detach();
    std::unique_lock hold(outcome_->lock);
    outcome_->changed.wait(hold, [this] { return outcome_->done || outcome_->cancelled; });
    if (!outcome_->done) throw EnterpriseInstaller::MakeBatchCancelledError(COMMON_ERROR_LOCATION);
    if (outcome_->failure) std::rethrow_exception(outcome_->failure);
    *enabled_ = outcome_->enabled;
  }

  void Cancel() override {
    {
      std::lock_guard hold(outcome_->lock);
      outcome_->cancelled = true;
    }
    outcome_->changed.notify_all();
  }

 private:
  std::function<bool()> question_;
  std::shared_ptr<std::atomic<bool>> enabled_;
  std::shared_ptr<CallOutcome> outcome_ = std::make_shared<CallOutcome>();
};

}  // namespace

class EnhancedSecurityQuestion::Round : public OperationCallback {
 public:
  Round(EnhancedSecurityQuestion& owner, std::function<bool()> question) : owner_(owner) {
    launcher_ = std::make_unique<OperationLauncher>(this);
    launcher_->Add(std::make_shared<AskEnhancedSecurityOperation>(std::move(question), enabled_));
    launcher_->Start();
  }
  // The launcher goes first: it cancels the wait, whose end may still be
  // relayed to this round, and joins the worker, which then ends at once.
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
