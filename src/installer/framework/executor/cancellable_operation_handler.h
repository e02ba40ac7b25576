#pragma once

// What the wizard may do to the step that runs in the background: hold it
// while it asks the user something, let it go on, or stop it. Each acts on
// the running step only; with none running it does nothing.

namespace OrvaInstaller {

class CancellableOperationHandler {
 public:
  CancellableOperationHandler() = default;
  CancellableOperationHandler(const CancellableOperationHandler&) = delete;
  CancellableOperationHandler& operator=(const CancellableOperationHandler&) = delete;
  virtual ~CancellableOperationHandler() = default;

  virtual void Suspend() = 0;
  virtual void Resume() = 0;
  virtual void Cancel() = 0;
};

}  // namespace OrvaInstaller
