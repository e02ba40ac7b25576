#pragma once

// Carries a request to end the run (RunEnding) to the thread that runs the
// wizard: a hidden window of that thread gets it and calls `close` there
// (the wizard's Close: the open questions of its workers answered, the
// running step stopped without waiting for it, its calls cut short, the
// dialogs it shows and the wizard ended; the wizard waits for the step once
// its window has gone), then ends every modal loop still running on
// the thread (WM_QUIT), so a dialog the wizard does not know of cannot keep
// the run going. A request that came before the relay is made is carried as
// soon as the thread's loop runs.

#include <functional>
#include <memory>

#include "app/startup/run_ending.h"
#include "platform/window/window_types.h"

namespace OrvaInstaller {

class RunEndRelay {
 public:
  // On the wizard's thread, before its modal run.
  RunEndRelay(RunEnding& ending, std::function<void()> close);
  RunEndRelay(const RunEndRelay&) = delete;
  RunEndRelay& operator=(const RunEndRelay&) = delete;
  // No request reaches `close` afterwards.
  ~RunEndRelay();

 private:
  Platform::LRESULT HandleMessage(std::uint32_t message, Platform::WPARAM wParam, Platform::LPARAM lParam);

  std::function<void()> close_;
  Platform::HWND window_ = nullptr;
  // Gone first, so no request is posted to a window that is gone.
  std::unique_ptr<RunEnding::Registration> registration_;
};

}  // namespace OrvaInstaller
