#include "ui/wizard/security/enhanced_security_question.h"

#include <atomic>
#include <string>

#include "installer/framework/launcher/operation_launcher.h"
#include "installer/framework/operations/operation.h"
#include "installer/framework/operations/operation_callback.h"
#include "logging/record/log.h"
#include "platform/window/message_loop.h"

namespace OrvaInstaller {

namespace {

class AskEnhancedSecurityOperation : public EnterpriseInstaller::Operation {
 public:
  AskEnhancedSecurityOperation(std::function<bool()> question, std::shared_ptr<std::atomic<bool>> enabled)
      : question_(std::move(question)), enabled_(std::move(enabled)) {}
  std::string GetName() override { return "AskEnhancedSecurityOperation"; }
  void Execute(EnterpriseInstaller::OperationHandler&) override { *enabled_ = question_(); }
  // The agent's client cannot be interrupted; its answer is dropped instead.
  void Cancel() override {}

 private:
  std::function<bool()> question_;
  std::shared_ptr<std::atomic<bool>> enabled_;
};

}  // namespace

class EnhancedSecurityQuestion::Round : public OperationCallback {
 public:
  Round(EnhancedSecurityQuestion& owner, std::function<bool()> question) : owner_(owner) {
    launcher_ = std::make_unique<OperationLauncher>(this);
    launcher_->Add(std::make_shared<AskEnhancedSecurityOperation>(std::move(question), enabled_));
    launcher_->Start();
  }
  // The launcher goes first: it waits for the worker, whose end may still
  // be relayed to this round.
  ~Round() override { launcher_.reset(); }

  void OnError(const Common::Error& error) override {
    Logging::LogError(nullptr, error);
    owner_.Answered(this, false);
  }
  void OnCancelled() override { owner_.Answered(this, false); }
  void OnCompleted() override { owner_.Answered(this, *enabled_); }

 private:
  EnhancedSecurityQuestion& owner_;
  std::shared_ptr<std::atomic<bool>> enabled_ = std::make_shared<std::atomic<bool>>(false);
  std::unique_ptr<OperationLauncher> launcher_;
};

EnhancedSecurityQuestion::EnhancedSecurityQuestion(std::chrono::milliseconds bound) : bound_(bound) {}

EnhancedSecurityQuestion::~EnhancedSecurityQuestion() {
  Abandon();
  rounds_.clear();
}

void EnhancedSecurityQuestion::Ask(Platform::HWND window, std::function<bool()> question, Answer answer) {
  Abandon();
  window_ = window;
  answer_ = std::move(answer);
  rounds_.push_back(std::make_unique<Round>(*this, std::move(question)));
  Platform::SetTimer(window_, kBoundTimer, static_cast<std::uint32_t>(bound_.count()));
}

void EnhancedSecurityQuestion::Answered(const Round* round, bool enabled) {
  if (rounds_.empty() || rounds_.back().get() != round) return;
  Give(enabled);
}

bool EnhancedSecurityQuestion::OnTimer(std::uintptr_t id) {
  if (id != kBoundTimer) return false;
  if (IsPending()) {
    Logging::LogFormatted(nullptr, "No answer on enhanced security within {0} ms: going on without it.",
                          std::to_wstring(bound_.count()));
  }
  Give(false);
  return true;
}

void EnhancedSecurityQuestion::Abandon() {
  if (window_) Platform::KillTimer(window_, kBoundTimer);
  answer_ = nullptr;
}

void EnhancedSecurityQuestion::Give(bool enabled) {
  Answer answer = std::move(answer_);
  Abandon();
  if (answer) answer(enabled);
}

}  // namespace OrvaInstaller
