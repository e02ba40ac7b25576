#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/window/window.h"

// Whether the tenant of the freshly installed agent requires enhanced
// security, asked of the agent's management service on a worker, so the
// wizard keeps painting and answering meanwhile. With no agent answering,
// its client tries again for many seconds; the wizard waits only up to a
// bound and then goes on as if the answer were no.
//
// The answer comes once, on the wizard's thread: the service's, or false
// when the question fails, is cancelled or has no answer within the bound.
// A later answer is dropped, and so is every answer after Abandon or after
// the next Ask. The bound is a timer of the wizard window, whose WM_TIMER the
// wizard hands to OnTimer. The workers of questions that had no answer in
// time are waited for only when this object goes. UI thread only.
namespace OrvaInstaller {

class EnhancedSecurityQuestion {
 public:
  using Answer = std::function<void(bool enabled)>;

  // A local service answers in well under that.
  static constexpr std::chrono::milliseconds kDefaultBound{750};
  static constexpr std::uintptr_t kBoundTimer = 1004;

  explicit EnhancedSecurityQuestion(std::chrono::milliseconds bound = kDefaultBound);
  ~EnhancedSecurityQuestion();
  EnhancedSecurityQuestion(const EnhancedSecurityQuestion&) = delete;
  EnhancedSecurityQuestion& operator=(const EnhancedSecurityQuestion&) = delete;

  // Asks `question` on a worker; `answer` gets the outcome. `window` is the
  // wizard's.
  void Ask(Platform::HWND window, std::function<bool()> question, Answer answer);
  // True when the timer was the bound's.
  bool OnTimer(std::uintptr_t id);
  // No answer is given any more: the wizard closes.
  void Abandon();
  bool IsPending() const { return static_cast<bool>(answer_); }

 private:
  // One question on its worker; its outcome comes back through it.
  class Round;

  void Answered(const Round* round, bool enabled);
  void Give(bool enabled);

  std::chrono::milliseconds bound_;
  Platform::HWND window_ = nullptr;
  Answer answer_;
  // The last one is the question now asked.
  std::vector<std::unique_ptr<Round>> rounds_;
};

}  // namespace OrvaInstaller
