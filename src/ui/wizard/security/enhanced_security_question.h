#pragma once
#include <atomic>
#include <functional>
#include <memory>

#include "ui/wizard/workers/worker_run.h"

// Whether the tenant of the freshly installed agent requires enhanced
// security, asked of the agent's management service on a worker, so the
// wizard keeps painting and answering meanwhile. The wizard takes the
// client's own answer and sets no bound of its own: the client answers false
// at once for an agent that is not registered, and its retries and
// time-outs end a question that no service answers.
//
// The answer comes once, on the thread that asked: the question's, or false
// when it fails. Abandon (the wizard closes), the next Ask and the destructor
// cancel a question still open and drop its answer: the worker's call is
// cut short (WorkerRun), so the client's pauses end at once and its transfers
// within about a second, and the worker is waited for only that long. UI
// thread only.
namespace OrvaInstaller {

class EnhancedSecurityQuestion {
 public:
  using Answer = std::function<void(bool enabled)>;

  // The answer waits on `gate` while a dialog is open; not owned.
  explicit EnhancedSecurityQuestion(DialogGate& gate);
  ~EnhancedSecurityQuestion();
  EnhancedSecurityQuestion(const EnhancedSecurityQuestion&) = delete;
  EnhancedSecurityQuestion& operator=(const EnhancedSecurityQuestion&) = delete;

  // Asks `question` on a worker; `answer` gets the outcome.
  void Ask(std::function<bool()> question, Answer answer);
  // No answer is given any more.
  void Abandon();

 private:
  void Answered(CheckOutcome outcome, const Common::Error& error);

  Answer answer_;
  // Written by the worker, read once its outcome has come.
  std::shared_ptr<std::atomic<bool>> enabled_;
  WorkerRun run_;
};

}  // namespace OrvaInstaller
